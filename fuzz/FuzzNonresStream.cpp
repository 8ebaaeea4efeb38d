// A non-resident annual return loaded from any stream (the first byte chooses its status): a
// refused stream leaves the declaration as it was; an accepted one is written back in a form
// that loads to the same declaration, byte for byte.
#include "FuzzKit.h"
#include "NonresFixture.h"
#include "QvDialogs.h"

#include <QApplication>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzStartApplication();
    if (size < 1)
        return 0;
    const int status = QvStatusUndeclared + data[0] % 3;
    TNonresDeclaration d(2009, status);
    const QByteArray before = d.Stream();
    d.Load(FuzzBytes(data + 1, size - 1));
    if (!qApp->property(QvShownMessagesProperty).toStringList().isEmpty()) {
        FuzzCheck(d.Stream() == before, "a refused stream changes nothing");
        return 0;
    }
    const QByteArray saved = d.Stream();
    TNonresDeclaration e(2009, status);
    e.Load(saved);
    FuzzCheck(e.Stream() == saved, "an accepted stream is written back in a form that loads the same");
    return 0;
}
