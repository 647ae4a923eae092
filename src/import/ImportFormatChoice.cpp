/*
 * Builds the format object a run works with, chosen by layout; the bank code counts only for the
 * Febraban layout, and the database goes only to the OFX reader.
 */
#include "ImportFormatChoice.h"

#include "FebrabanImport.h"
#include "OfxImport.h"
#include "TxtImport.h"

namespace zepra::import {

std::unique_ptr<ImportFormat> formatFor(db::Database &database, ImportLayout layout, const QString &bankCodeText)
{
    switch (layout) {
    case ImportLayout::PadraoFebraban:
        return std::make_unique<FebrabanImport>(FebrabanImport::forBank(bankCodeText));
    case ImportLayout::OFX:
        return std::make_unique<OfxImport>(database);
    case ImportLayout::TXT:
        // Leaves for the return below, which also covers a value outside the enumerators.
        break;
    }
    return std::make_unique<TxtImport>();
}

} // namespace zepra::import
