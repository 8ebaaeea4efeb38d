// The finance expenses schedule A05 (A0500): a form with items of the user's own and no rules of
// its own beyond its description.
#include "FgnSchedules.h"

namespace Fgn2004 {

namespace {
const TFgnFormClass<TItemFormReport> Registered("A0500");
}

}  // namespace Fgn2004
