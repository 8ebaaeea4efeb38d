/*
 * Holds three page fragments in one static store and joins them around a caller's HTML.
 * LoadPageTemplates fills the store and replaces the placeholders, so ComposeHelpPage has only to
 * concatenate. Before loading, or after ClearPageTemplates, the fragments are empty and a composed
 * page is just the caller's text.
 */
#include "PageTemplates.h"

#include "QvGbk.h"

#include <QFile>
#include <QFileInfo>

// The library's resources live in a static library for the tests; registering them twice is
// harmless.
static void InitSheetdeskResources() { Q_INIT_RESOURCE(sheetdesk); }

namespace {

struct TTemplates {
    QString Header;
    QString Footer;
    QString Content;
};

TTemplates& Templates()
{
    static TTemplates templates;
    return templates;
}

QString LoadTemplate(const QString& name)
{
    QFile file(QStringLiteral(":/sheetdesk/pages/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return GbkDecode(file.readAll());
}

}  // namespace

void LoadPageTemplates(const QString& moduleFolder, const QColor& buttonFace)
{
    // Registration has to precede LoadTemplate, which returns an empty text for a resource it
    // cannot open.
    InitSheetdeskResources();
    TTemplates& t = Templates();
    // Starting from the raw resources brings the placeholders back, so a second call can set
    // another folder or colour.
    t.Header = LoadTemplate(QStringLiteral("HEADER"));
    t.Footer = LoadTemplate(QStringLiteral("FOOTER"));
    t.Content = LoadTemplate(QStringLiteral("CONTENT"));
    // Two hex digits for each channel: 212, 208, 200 gives "#d4d0c8".
    const QString colour = QString::asprintf("#%.2x%.2x%.2x", buttonFace.red(), buttonFace.green(), buttonFace.blue());
    t.Header.replace(QStringLiteral("#PATH#"), moduleFolder);
    t.Header.replace(QStringLiteral("#CORLOR_3D#"), colour);
    t.Footer.replace(QStringLiteral("#PATH#"), moduleFolder);
}

void ClearPageTemplates() { Templates() = TTemplates(); }

QString HeaderTemplate() { return Templates().Header; }
QString FooterTemplate() { return Templates().Footer; }
QString ContentTemplate() { return Templates().Content; }

QString ComposeHelpPage(const QString& html, bool withContent)
{
    const TTemplates& t = Templates();
    return t.Header + html + (withContent ? t.Content : QString()) + t.Footer;
}

QString BannerImageResource(const QString& fileName)
{
    // Folders in fileName are dropped: "pages/a.gif" gives ":/sheetdesk/pages/a.gif".
    return QStringLiteral(":/sheetdesk/pages/") + QFileInfo(fileName).fileName();
}
