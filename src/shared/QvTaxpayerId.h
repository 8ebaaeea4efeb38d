// Taxpayer identification numbers as the register keeps them.
#pragma once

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
// whole once normalised; they are one enterprise's where they are equal or one extends the other
// (TaxpayerIdsExtend), and anything else is another taxpayer, as is an empty id. Names are compared
// as forms of one name (SameTaxpayerName). Of ids of one enterprise, names that differ (both given)
// leave it to the user; names that agree make it the same taxpayer, and so does an equal id where
// a name is missing. An extended id without both names is the same enterprise where the NIDs
// agree or `madeFor` (the caller knows the file to be the register's taxpayer's own); else the
// rule cannot tell.
TTaxpayerMatch MatchTaxpayer(const TTaxpayerIdentity& file, const TTaxpayerIdentity& registered, bool madeFor = false);

// Whether two names are forms of one name: full-width and half-width forms (brackets and letters
// included), letter case and blanks of any width do not count.
bool SameTaxpayerName(const QString& a, const QString& b);

// What makes a file's taxpayer and the register's one the rule leaves to the user, as a question
// names it: "纳税人识别号相同，名称不同", "纳税人识别号一个是另一个的开头部分，名称不同", or, names
// missing, that it cannot be told.
QString TaxpayerDifference(const TTaxpayerIdentity& file, const TTaxpayerIdentity& registered);

// Whether one id extends the other (both normalised): the shorter has 15 characters, the longer
// 17, 18 or 20 and begins with them (the old 15-character id extended; the 15 characters a data
// file's header keeps of a longer id). Ids that merely share their first 15 characters do not.
bool TaxpayerIdsExtend(const QString& a, const QString& b);

// The id one enterprise is kept under once a file's taxpayer is found to be the register's: the
// whole, latest id, which is the register's where it extends the file's, else the file's
// (normalised). No id is ever cut back by it.
QString KeptTaxpayerId(const QString& fileId, const QString& registeredId);

// The register's taxpayer that a file's taxpayer is, by the rule: one of the same id first, else
// one of the same enterprise under an extended id; else one the rule cannot tell (*match Ask), for
// the caller to ask about; null (*match Other) when the register holds none. Where the file's name
// finds one taxpayer under an extended id while its id is another's of another name, neither is
// taken: the match is Ask, the taxpayer the one its name finds and *rival the one of its id, for
// the caller to ask about naming both.
TTaxpayerRec* FindRegisteredTaxpayer(IQvTaxpayers* store, const TTaxpayerIdentity& file, TTaxpayerMatch* match = nullptr,
                                     TTaxpayerRec** rival = nullptr);

// A taxpayer as a question names it: its id and, where known, its name.
QString TaxpayerCaption(const TTaxpayerIdentity& taxpayer);

// Why an id (already normalised) cannot be a taxpayer identification number, named as
// `caption` in the message; empty when it can. An id has 15 to 20 letters and digits; an
// 18-character id is a unified social credit code and must carry its check character.
QString TaxpayerIdProblem(const QString& id, const QString& caption);

// The check character of the first 17 characters of a unified social credit code; a null
// character when one of them is not in the code's character set.
QChar SocialCreditCheckCharacter(const QString& first17);
