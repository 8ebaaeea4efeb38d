// The help as the program folder holds it, read by the help window's own browser: every page
// has a title and is reached from the contents, every link leads to a page (and anchor) of the
// help, every picture shows and every style sheet loads, and nothing in the folder goes unused.
#include "QvHelp.h"
#include "TestUtil.h"

#include <QDirIterator>
#include <QImage>
#include <QMap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <gtest/gtest.h>

namespace {

const QString Folder = QStringLiteral(QV_BIN_DIR "/help/");

struct TPage {
    QString Title;
    QStringList Links;  // the help files the page links to, with "#anchor" when it has one
    QStringList Files;  // the help files of its pictures and style sheets
    QStringList Anchors;
    QStringList Faults;
};

// A local file as a file of the help folder ("" when it lies elsewhere).
QString HelpFileOf(const QUrl& url)
{
    const QString file = url.isLocalFile() ? QDir(Folder).relativeFilePath(url.toLocalFile()) : QString();
    return file.startsWith(QStringLiteral("..")) ? QString() : file;
}

// A link or picture as the page writes it: relative to the page, never to another place.
QString HelpFileOf(const QString& page, const QString& reference)
{
    const QUrl url(reference);
    return url.scheme().isEmpty() ? HelpFileOf(QUrl::fromLocalFile(Folder + page).resolved(url)) : QString();
}

// The help window's browser, noting the style sheets that a page loads.
class TPageReader : public TQvHelpBrowser {
public:
    QVariant loadResource(int type, const QUrl& name) override
    {
        const QVariant resource = TQvHelpBrowser::loadResource(type, name);
        if (type == QTextDocument::StyleSheetResource)
            StyleSheets.append({name.toString(), !resource.toByteArray().isEmpty()});
        return resource;
    }
    QList<QPair<QString, bool>> StyleSheets;
};

TPage ReadPage(const QString& name)
{
    TPageReader reader;
    reader.setSource(QUrl::fromLocalFile(Folder + name));
    TPage page;
    page.Title = reader.documentTitle();
    const auto useFile = [&](const QString& file, bool shows, const QString& what, const QString& reference) {
        if (file.isEmpty() || !shows)
            page.Faults << QStringLiteral("%1: %2 %3 不在帮助文件夹中或无法显示").arg(name, what, reference);
        else
            page.Files << file;
    };
    // The document asks for style sheets by their resolved address.
    for (const auto& [sheet, loaded] : reader.StyleSheets)
        useFile(HelpFileOf(QUrl(sheet)), loaded, QStringLiteral("样式表"), sheet);
    for (QTextBlock block = reader.document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextCharFormat format = it.fragment().charFormat();
            page.Anchors << format.anchorNames();
            if (const QString href = format.anchorHref(); format.isAnchor() && !href.isEmpty()) {
                const QString file = HelpFileOf(name, href);
                if (file.isEmpty())
                    page.Faults << QStringLiteral("%1: 链接 %2 不是帮助页面").arg(name, href);
                else
                    page.Links << (QUrl(href).hasFragment() ? file + u'#' + QUrl(href).fragment() : file);
            }
            if (format.isImageFormat()) {
                const QString source = format.toImageFormat().name();
                const QString file = HelpFileOf(name, source);
                useFile(file, !file.isEmpty() && !QImage(Folder + file).isNull(), QStringLiteral("图片"), source);
            }
        }
    page.Links.removeDuplicates();
    page.Files.removeDuplicates();
    return page;
}

QMap<QString, TPage> ReadPages()
{
    QMap<QString, TPage> pages;
    QDirIterator files(Folder, {QStringLiteral("*.html")}, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString name = QDir(Folder).relativeFilePath(files.next());
        pages.insert(name, ReadPage(name));
    }
    return pages;
}

}  // namespace

TEST(HelpPagesTest, EveryLinkAndPictureOfEveryPageResolves)
{
    const QMap<QString, TPage> pages = ReadPages();
    ASSERT_TRUE(pages.contains(QString::fromLatin1(QvHelpContentsPage))) << Folder.toStdString();
    ASSERT_TRUE(pages.contains(QString::fromLatin1(QvHelpEditWindowPage)));
    QStringList faults;
    for (auto page = pages.begin(); page != pages.end(); ++page) {
        faults << page->Faults;
        for (const QString& link : page->Links) {
            const QString file = link.section(u'#', 0, 0);
            const QString anchor = link.section(u'#', 1);
            if (!pages.contains(file))
                faults << QStringLiteral("%1: 没有页面 %2").arg(page.key(), file);
            else if (!anchor.isEmpty() && !pages[file].Anchors.contains(anchor))
                faults << QStringLiteral("%1: 页面 %2 中没有位置 %3").arg(page.key(), file, anchor);
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}

TEST(HelpPagesTest, EveryPageHasATitleAndEveryFileIsReachedFromTheContents)
{
    const QMap<QString, TPage> pages = ReadPages();
    QStringList reached{QString::fromLatin1(QvHelpContentsPage)};
    for (int i = 0; i < reached.size(); ++i) {
        const TPage page = pages.value(reached[i]);
        for (const QString& file : page.Files + page.Links)
            if (const QString name = file.section(u'#', 0, 0); !reached.contains(name))
                reached << name;
    }
    QStringList faults;
    for (auto page = pages.begin(); page != pages.end(); ++page)
        if (page->Title.trimmed().isEmpty())
            faults << QStringLiteral("%1: 没有标题").arg(page.key());
    QDirIterator files(Folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext())
        if (const QString name = QDir(Folder).relativeFilePath(files.next()); !reached.contains(name))
            faults << QStringLiteral("%1: 从目录到达不了").arg(name);
    EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
}
