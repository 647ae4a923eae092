/*
 * Keeps one constant rule set per CNAB variant and one for TXT, each a function-local static built
 * on first use, so the returned references stay valid until the program exits.
 */
#include "FixedWidthImportRules.h"

namespace zepra::import {

QString FixedWidthImportRules::solutionBankText(int order, const QString &bankCodeText) const
{
    Q_ASSERT(order == 5 || order == 7);
    // A copy, as replace changes the string in place: with bank code 341, " e Banco %1. " becomes
    // " e Banco 341. ", and a text without the marker comes back as it is.
    QString text = order == 5 ? historyBankText : speciesBankText;
    return text.replace(QLatin1String("%1"), bankCodeText);
}

const FixedWidthImportRules &FixedWidthImportRules::cnab(CnabVariant variant)
{
    // The values are positional, in the order the struct declares its fields, so reordering those
    // means reordering the sets here.
    static const FixedWidthImportRules generic{
        QStringLiteral("PRG# 26216"), true, std::nullopt, QString(),
        QStringLiteral(" e Banco %1. "), QStringLiteral(" e Banco %1. ")};
    // The two spaces around the second text are the unit's own.
    static const FixedWidthImportRules bradesco{
        QStringLiteral("PRG# 26216"), false, 237,
        QStringLiteral("Verificar se o banco informado no arquivo é o 237 - Bradesco. "),
        QStringLiteral(" e Banco 237. "), QStringLiteral("  e Banco 237.  ")};
    static const FixedWidthImportRules sofisa{
        QStringLiteral("PRG# 0000"), true, 637,
        QStringLiteral("Verificar se o banco informado no arquivo é o 637 - Sofisa. "),
        QStringLiteral(" e Banco 637. "), QStringLiteral(" e Banco 637. ")};
    switch (variant) {
    case CnabVariant::Bradesco:
        return bradesco;
    case CnabVariant::Sofisa:
        return sofisa;
    // Leaves the switch for the generic return below; with no default label the compiler can warn
    // of a variant not handled.
    case CnabVariant::Generic:
        break;
    }
    return generic;
}

const FixedWidthImportRules &FixedWidthImportRules::txt()
{
    static const FixedWidthImportRules rules{QString(), false, std::nullopt, QString(),
                                             QStringLiteral(" e Banco %1. "), QStringLiteral(" e Banco %1. ")};
    return rules;
}

} // namespace zepra::import
