// The three page fragments from which the help panes of every edit window compose their pages:
// HEADER opens the page with its style sheet and banner, FOOTER closes it, CONTENT holds the
// usage notes of the spreadsheet. They are GBK text resources of the library, prepared once by
// InitDeclareEdit and emptied by FreeDeclareEdit.
#pragma once

#include <QColor>
#include <QString>

// Loads the templates: "#PATH#" becomes moduleFolder in the header and the footer, and
// "#CORLOR_3D#" becomes the button-face colour ("#d4d0c8") in the header. A missing resource
// leaves its template empty.
void LoadPageTemplates(const QString& moduleFolder, const QColor& buttonFace);
void ClearPageTemplates();

QString HeaderTemplate();
QString FooterTemplate();
QString ContentTemplate();

// A help page: header, the caller's table rows, the usage notes when withContent, footer.
QString ComposeHelpPage(const QString& html, bool withContent);

// Where the banner images live: the module folder given to LoadPageTemplates, under "pages/".
// A browser that finds no such file takes the library's own image of that name.
QString BannerImageResource(const QString& fileName);
