// A 2008 annual return loaded from any stream (its stored data): a stream it accepts is written
// back in a form that loads to the same declaration, byte for byte; a stream it refuses leaves
// the declaration as it was.
#include "Ent2008Fixture.h"
#include "FuzzKit.h"
#include "QvDialogs.h"

#include <QApplication>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzStartApplication();
    // The first byte is the status of the declaration (undeclared, declared, confirmed).
    if (size < 1)
        return 0;
    const int status = QvStatusUndeclared + data[0] % 3;
    TEnt2008Declaration d(2008, status);
    // A value that a refused stream must leave as it was.
    d.ApplyReportSet();
    FuzzCheck(d.Set("A0000", 1, 1234.5), "the main form is there");
    const QByteArray before = d.Stream();
    d.Load(FuzzBytes(data + 1, size - 1));
    if (!qApp->property(QvShownMessagesProperty).toStringList().isEmpty()) {
        FuzzCheck(d.Stream() == before, "a refused stream changes nothing");
        return 0;
    }
    const QByteArray saved = d.Stream();
    TEnt2008Declaration e(2008, status);
    e.Load(saved);
    FuzzCheck(e.Stream() == saved, "an accepted stream is written back in a form that loads the same");
    return 0;
}
