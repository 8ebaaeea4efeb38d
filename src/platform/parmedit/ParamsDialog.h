// The dialog of the parameter editor: one page per parameter group, one labelled editor per
// parameter, the editors chosen and filled by the parameter parsers.
#pragma once

#include "QvlIntf.h"

#include <QDialog>
#include <QList>

class QLabel;
class QTabWidget;

// The object name of each editor is the name of its parameter.
class TParamsDialog : public QDialog {
    Q_OBJECT
public:
    TParamsDialog(IQvParams* params, IQvParamParsers* parsers, QWidget* parent = nullptr);

    void SetTitle(const QString& title, const QIcon& icon);
    // The values of the editors, validated, are written into the set; false (after telling
    // the user) while a value is missing or wrong.
    bool Apply();

    void accept() override;

private:
    struct TRow {
        TParamItem* Item = nullptr;
        IQvParamParser* Parser = nullptr;  // null: shown read-only as text
        QWidget* Editor = nullptr;         // what the user sees and focuses
        QWidget* Input = nullptr;          // what the parser fills and reads: the editor, or the
                                           // text field of a text parameter's choice
        int Page = 0;
        bool Coded = false;                // holds a code of a code table, offered with names
    };

    void BuildPages();
    QWidget* NewEditor(TRow& row, bool readOnly);
    QWidget* NewChoiceEditor(TRow& row, const QStringList& choices, bool readOnly);
    bool Validate(const TRow& row, const TParamItem& edited);
    void ShowRow(const TRow& row);

    IQvParams* m_params;
    IQvParamParsers* m_parsers;
    QTabWidget* m_pages = nullptr;
    QLabel* m_titleLabel = nullptr;
    QLabel* m_iconLabel = nullptr;
    QList<TRow> m_rows;
};
