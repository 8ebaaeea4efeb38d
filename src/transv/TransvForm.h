// The dialog in which the user chooses which of the converted declarations of the previous
// version to import: the interchange pair that the 2004 return wrote into a folder is read,
// listed, and rewritten so that the restore takes only the chosen declarations and the confirmed
// basic information of taxpayers that the register does not know yet.
#pragma once

#include "XmlDoc.h"

#include <QDialog>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

class IQvFramer;
class IQvParams;
class QCheckBox;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

// A chosen declaration as the restore is to bring it into the register.
struct TChosenDeclaration {
    QString TaxpayerId;  // NSRSBH of its taxpayer
    QString TaxpayerName;
    QString TaxpayerNid;
    QString DID;
    QString Caption;
    QString File;  // the name of the file it was converted from
};

class TTransvForm : public QDialog {
    Q_OBJECT
public:
    // Where a taxpayer of the pair stands.
    enum class TTaxpayerState {
        New,        // not in the register
        Known,      // in the register already
        Confirmed,  // not in the register, its basic information confirmed by the user
    };

    TTransvForm(IQvFramer* framer, const QString& folder, QWidget* parent);
    ~TTransvForm() override;

    // Reads the pair of the folder and lists its declarations; false with the reason.
    bool LoadInterchange(QString* error);
    // Lists a file that could not be converted, with the reason; it cannot be chosen.
    void AddFailedFile(const QString& fileName, const QString& reason);
    // The names of the files the declarations were converted from.
    QStringList ConvertedFileNames() const;

    // Marks the declarations that are not chosen as skipped and points each confirmed taxpayer
    // at its edited basic information; false with the reason (the pair must not be restored).
    bool RewriteInterchange(QString* error);
    QList<TChosenDeclaration> ChosenDeclarations() const;

private:
    struct TTaxpayer;
    struct TDeclaration;

    void BuildForm();
    void AddTaxpayer(TXmlNode nsr, qint64 datSize, class QFile* dat);
    void ItemChanged(QTreeWidgetItem* item, int column);
    // Asks for the basic information of a taxpayer not in the register; true when it may be chosen.
    bool ConfirmTaxpayer(TTaxpayer& taxpayer);
    void UpdateOkButton();

    IQvFramer* m_framer;
    QString m_folder;
    TXmlDocument m_document;
    std::vector<std::unique_ptr<TTaxpayer>> m_taxpayers;
    std::vector<TDeclaration> m_declarations;
    bool m_filling = false;

    QTreeWidget* lvFiles = nullptr;
    QCheckBox* cbDisable = nullptr;
    QPushButton* OkButton = nullptr;
    QPushButton* CancelButton = nullptr;
};
