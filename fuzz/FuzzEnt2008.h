// The 2008 annual return the fuzz targets load into: its report set, and a value that a refused
// stream or file must leave as it was.
#pragma once

#include "Ent2008Fixture.h"
#include "FuzzKit.h"

#include <memory>

inline std::unique_ptr<TEnt2008Declaration> FuzzEnt2008Declaration(int status)
{
    auto d = std::make_unique<TEnt2008Declaration>(2008, status);
    d->ApplyReportSet();
    FuzzCheck(d->Set("A0000", 1, 1234.5), "the main form is there");
    return d;
}
