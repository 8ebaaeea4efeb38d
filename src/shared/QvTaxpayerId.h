// Taxpayer identification numbers as the register keeps them.
#pragma once

#include <QString>

// The id as it is stored: without surrounding blanks, letters upper-case.
QString NormalizedTaxpayerId(const QString& id);

// Why an id (already normalised) cannot be a taxpayer identification number, named as
// `caption` in the message; empty when it can. An id has 15 to 20 letters and digits; an
// 18-character id is a unified social credit code and must carry its check character.
QString TaxpayerIdProblem(const QString& id, const QString& caption);

// The check character of the first 17 characters of a unified social credit code; a null
// character when one of them is not in the code's character set.
QChar SocialCreditCheckCharacter(const QString& first17);
