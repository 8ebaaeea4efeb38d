// Taxpayer identification numbers as the register keeps them.
#pragma once

#include <QList>
#include <QString>

class IQvTaxpayers;
struct TTaxpayerRec;

// The id as it is stored: without surrounding blanks, letters upper-case.
QString NormalizedTaxpayerId(const QString& id);

// A taxpayer as a file names it or as the register holds it: the id, the name and, where the
// file carries it, the register's internal number of the taxpayer (NID).
struct TTaxpayerIdentity {
    QString Id;
    QString Name;
    QString Nid;
    // Where the name was read from a field of 8-bit text: the field's width in GBK bytes. A file
    // holds a name as that field does once written (GbkFieldText): cut on a character boundary
    // to the width, a character GBK cannot hold written as "?" or left out. 0: the name as typed.
    int NameBytes = 0;
};

// A taxpayer of the register as the rule compares it.
TTaxpayerIdentity IdentityOf(const TTaxpayerRec& taxpayer);

// Whether the taxpayer a file was made for is a taxpayer of the register, strongest first.
enum class TTaxpayerMatch {
    SameId,      // the same id: the same taxpayer
    ExtendedId,  // one id extends the other, and it is the same enterprise
    Ask,         // the ids are one enterprise's but the names differ, or nothing tells: the user
                 // decides, naming both and what differs
    Other,       // another taxpayer
};
inline bool IsSameTaxpayer(TTaxpayerMatch match) { return match == TTaxpayerMatch::SameId || match == TTaxpayerMatch::ExtendedId; }

// The one rule by which every path that meets the register with a file (a backup, a data file, a
// data file of the previous version, an audit result) decides whose the file is. Ids are compared
// whole once normalised; they are one enterprise's where they are equal, one extends the other
// (TaxpayerIdsExtend) or one is the unified code holding the other (CodeHoldsTaxpayerId), and
// anything else is another taxpayer, as is an empty id. Names are compared as forms of one name
// as the narrower of the places holding them holds it (SameTaxpayerName). Of ids of one
// enterprise, names that differ (both given) leave it to the user; names that agree make it the
// same taxpayer, and so does an equal id where a name is missing. Other ids of one enterprise
// without both names are the same enterprise where the NIDs agree or `madeFor` (the caller knows
// the file to be the register's taxpayer's own); else the rule cannot tell.
TTaxpayerMatch MatchTaxpayer(const TTaxpayerIdentity& file, const TTaxpayerIdentity& registered, bool madeFor = false);

// Whether two names are forms of one name: full-width and half-width forms (brackets and letters
// included), letter case and blanks of any width (zero-width ones too) do not count.
bool SameTaxpayerName(const QString& a, const QString& b);
// Whether two taxpayers' names are one name as a file can hold it: the same as above, or the same
// once both are written into the narrower of the fields that hold them (NameBytes); where both
// fill that field to its end (a name cut there), one name cut in two forms whose characters take
// other widths is one name too.
bool SameTaxpayerName(const TTaxpayerIdentity& a, const TTaxpayerIdentity& b);

// What makes a file's taxpayer and the register's one the rule leaves to the user, as a question
// names it: how the ids stand ("纳税人识别号相同", "纳税人识别号一个是另一个的开头部分",
// "纳税人识别号一个是包含另一个的统一社会信用代码") and the names ("，名称不同", "，名称相同", or,
// a name missing, that it cannot be told).
QString TaxpayerDifference(const TTaxpayerIdentity& file, const TTaxpayerIdentity& registered);

// Whether one id extends the other (both normalised): the shorter has 15 characters, the longer
// 17, 18 or 20 and begins with them (the old 15-character id extended; the 15 characters a data
// file's header keeps of a longer id). Ids that merely share their first 15 characters do not.
bool TaxpayerIdsExtend(const QString& a, const QString& b);
// Whether `code` (normalised) is the 18-character unified social credit code the old 15-character
// id `id` (normalised) became: the code holds it at its 3rd to 17th characters.
bool CodeHoldsTaxpayerId(const QString& code, const QString& id);
// Whether two ids are one enterprise's: equal once normalised, one extending the other, or one the
// unified code holding the other.
bool TaxpayerIdsOfOneEnterprise(const QString& a, const QString& b);

// The id one enterprise is kept under once a file's taxpayer is found to be the register's: the
// whole, latest id, which is the register's where it extends the file's or is the unified code
// holding it, else the file's (normalised). No id is ever cut back or replaced by an older one.
QString KeptTaxpayerId(const QString& fileId, const QString& registeredId);

// The name one enterprise is kept under once a file's taxpayer is found to be the register's: the
// file's, unless the file holds no more than its field can of the register's (the register's
// written into that field, or cut there in another form), which is then the register's whole
// name. A name a file holds cut, or with "?" for a character GBK cannot hold, is never written
// over the register's.
QString KeptTaxpayerName(const TTaxpayerIdentity& file, const TTaxpayerIdentity& registered);

// The register's taxpayer that a file's taxpayer is, by the rule: one the rule finds the same
// (SameId before ExtendedId), else one it cannot tell (*match Ask), for the caller to ask about;
// null (*match Other) when the register holds none. Of several the rule rates alike, the one the
// file's id fits best: the same id, then one extending or extended by it, then the unified code;
// the register's order only after that. Where the file's name finds one taxpayer under another id
// of the enterprise while its id is another's of another name, neither is taken: the match is Ask,
// the taxpayer the one its name finds. *others receives every other taxpayer a question about the
// one found must name, so that the user sees each the file could be: those of the file's id under
// another name, and the others the rule cannot tell either.
TTaxpayerRec* FindRegisteredTaxpayer(IQvTaxpayers* store, const TTaxpayerIdentity& file, TTaxpayerMatch* match = nullptr,
                                     QList<TTaxpayerRec*>* others = nullptr);

// A taxpayer as a question names it: its id and, where known, its name.
QString TaxpayerCaption(const TTaxpayerIdentity& taxpayer);

// Why an id (already normalised) cannot be a taxpayer identification number, named as
// `caption` in the message; empty when it can. An id has 15 to 20 letters and digits; an
// 18-character id is a unified social credit code and must carry its check character.
QString TaxpayerIdProblem(const QString& id, const QString& caption);

// The check character of the first 17 characters of a unified social credit code; a null
// character when one of them is not in the code's character set.
QChar SocialCreditCheckCharacter(const QString& first17);
