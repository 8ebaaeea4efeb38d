/*
 * Hands out two constant line layouts, each built on the first call and shared by reference with
 * later callers.
 */
#include "ReportMainForms.h"

namespace Fgn2004 {

const TMainFormShape& MainFormAShape()
{
    static const TMainFormShape shape{37, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {17, 19, 22, 24}};
    return shape;
}

const TMainFormShape& MainFormBShape()
{
    static const TMainFormShape shape{22, {1, 4}, {8, 10, 13, 15}};
    return shape;
}

}  // namespace Fgn2004
