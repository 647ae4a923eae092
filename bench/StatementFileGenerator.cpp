/*
 * Builds bank statement files in memory from nothing but the options and the entry index, so the
 * same options give the same bytes. generateStatementFile checks the options and picks one of
 * three builders: 240-column records, 200-column records or OFX text. The fixed-width builders
 * fill a blank Record for each line and append it to the output, while the OFX builder joins tags
 * directly. They share centsOf and dayOf for amounts and days, and each cycles through a short
 * table of entry kinds. writeStatementFile puts the result on disk, and demoAccount names the
 * account that belongs to each layout.
 */
#include "StatementFileGenerator.h"

#include <QFile>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <span>
#include <stdexcept>

namespace zepra::bench {

namespace {

// One fixed-width record being filled in, positions counted from 1.
class Record {
public:
    // Starts as all blanks, so columns that nobody fills are spaces in the file.
    explicit Record(int width) : m_text(width, ' ') {}

    // Overwrites in place, so the record keeps its width; a later put wins where two overlap. The
    // text must end within the record, which the assertion checks in debug builds.
    void put(int first, QByteArrayView text)
    {
        Q_ASSERT(first >= 1 && first - 1 + text.size() <= m_text.size());
        std::copy(text.begin(), text.end(), m_text.begin() + (first - 1));
    }
    // Digits right-aligned and zero-filled in first..last.
    void putNumber(int first, int last, std::int64_t value)
    {
        // The field keeps its width in any case: value 1 in 9..13 becomes 00001. A number with
        // more digits than the field would lose its last ones, so callers keep values within
        // range.
        put(first, QByteArray::number(value).rightJustified(last - first + 1, '0', true));
    }

    void appendTo(QByteArray &out) const
    {
        // The line end adds two bytes to the width, which is why the builders reserve kWidth + 2
        // for each record.
        out += m_text;
        out += "\r\n";
    }

private:
    QByteArray m_text;
};

// One sort of entry. The builders pick it with the index modulo the table size, so with four kinds
// entry 4 repeats entry 0. In the CNAB files tipo is written as the sign letter and also decides
// which total the amount joins.
struct EntryKind {
    char tipo; // 'C' or 'D'
    const char *historico;
    int categoria; // TXT only: 200 and above is a credit
};

// Texts the demo data maps for each bank, credits and debits mixed.
constexpr std::array<EntryKind, 5> kBbKinds{{{'C', "DEPOSITO EM DINHEIRO", 0},
                                             {'D', "TARIFA PACOTE", 0},
                                             {'C', "PIX RECEBIDO", 0},
                                             {'D', "TED ENVIADA 5521", 0},
                                             {'D', "CHEQUE COMPENSADO", 0}}};
constexpr std::array<EntryKind, 4> kBradescoKinds{{{'C', "DEP DINHEIRO", 0},
                                                   {'D', "TARIFA BANCARIA MENSAL", 0},
                                                   {'D', "PAGTO FORNECEDOR ACME", 0},
                                                   {'C', "COBRANCA TITULO 118877", 0}}};
constexpr std::array<EntryKind, 3> kSofisaKinds{
    {{'C', "RENDIMENTO APLICACAO", 0}, {'D', "TARIFA MANUTENCAO", 0}, {'C', "TED RECEBIDA FULANO", 0}}};
// txt() writes the category and not the letter, so the two have to agree. The values include both
// sides of the limit: 200 is still a credit and 199 a debit.
constexpr std::array<EntryKind, 4> kSicrediKinds{{{'C', "Cred TED Fornecedor", 205},
                                                  {'D', "Deb Conv Copel", 105},
                                                  {'C', "Deposito", 200},
                                                  {'D', "Tarifa Cesta", 199}}};

// A spread of amounts from 1.00 to 5,000.99, never the same run of values.
std::int64_t centsOf(int i)
{
    // Multiplying by 7919 and wrapping at 500000 scatters the values: entry 0 gives 100 cents,
    // entry 1 gives 8019, and entry 64 wraps from 506816 to 6816 and gives 6916. The product is
    // formed in 64 bits, as a large index would overflow an int.
    return 100 + (std::int64_t(i) * 7919) % 500000;
}

QDate dayOf(int i, const GeneratorOptions &o)
{
    // Integer division gives each day an equal block of entries. With 100000 entries over 10 days,
    // entry 9999 is still on the first day, entry 10000 on the second and entry 99999 on the
    // tenth. As the index stays below entries, the offset stays below days; entries must not be
    // zero.
    return o.firstDay.addDays(std::int64_t(i) * o.days / o.entries);
}

// 1 December 2026 becomes 01122026, eight characters with no separators.
QByteArray ddmmyyyy(const QDate &d)
{
    return d.toString(QStringLiteral("ddMMyyyy")).toLatin1();
}

// What differs between the banks in an otherwise equal file. The history has no end column of its
// own: it must stop before documentFirst, because the document number is written after it and
// would cover the rest. For the generic layout that leaves columns 181 to 201, enough for the 20
// characters of the longest text.
struct CnabShape {
    const char *bank;
    const char *agencyAndAccount; // positions 53-71
    int historyFirst;
    int documentFirst;
    int documentLast;
};

QByteArray cnab(const CnabShape &shape, std::span<const EntryKind> kinds, const GeneratorOptions &o)
{
    constexpr int kWidth = 240;
    QByteArray out;
    // Two headers and two trailers make the four extra records, so the reservation is exact:
    // 100000 entries need 100004 records of 242 bytes.
    out.reserve(qsizetype(o.entries + 4) * (kWidth + 2));

    Record header(kWidth);
    header.put(1, shape.bank);
    // Column 8 tells the records apart: 0 here, then 1 for the lot header, 3 for details, 5 for
    // the lot trailer and 9 for the last record.
    header.put(4, "00000");
    header.put(103, "BANCO DEMONSTRACAO");
    header.appendTo(out);

    Record lotHeader(kWidth);
    lotHeader.put(1, shape.bank);
    lotHeader.put(4, "00011");
    lotHeader.putNumber(151, 168, 100000);
    lotHeader.put(169, "C");
    lotHeader.appendTo(out);

    // Summed while the details are written, so that the totals in the lot trailer agree with them.
    std::int64_t debits = 0;
    std::int64_t credits = 0;
    for (int i = 0; i < o.entries; ++i) {
        const EntryKind &kind = kinds[i % kinds.size()];
        const std::int64_t cents = centsOf(i);
        (kind.tipo == 'D' ? debits : credits) += cents;
        Record detail(kWidth);
        detail.put(1, shape.bank);
        detail.put(4, "00013");
        // The sequence has five columns, so it runs from 1 to 99999 and starts over: index 99998
        // gives 99999 and index 99999 gives 00001.
        detail.putNumber(9, 13, (i % 99999) + 1);
        detail.put(14, "E");
        detail.put(53, shape.agencyAndAccount);
        detail.put(143, ddmmyyyy(dayOf(i, o)));
        detail.putNumber(151, 168, cents);
        // A lone char has no terminating zero, so its length of 1 is given explicitly.
        detail.put(169, QByteArrayView(&kind.tipo, 1));
        detail.put(shape.historyFirst, kind.historico);
        detail.putNumber(shape.documentFirst, shape.documentLast, 1000000 + i);
        detail.appendTo(out);
    }

    Record lotTrailer(kWidth);
    lotTrailer.put(1, shape.bank);
    lotTrailer.put(4, "00015");
    lotTrailer.putNumber(177, 194, debits);
    lotTrailer.putNumber(195, 212, credits);
    lotTrailer.appendTo(out);

    Record trailer(kWidth);
    trailer.put(1, shape.bank);
    trailer.put(4, "99999");
    trailer.appendTo(out);
    return out;
}

QByteArray txt(const GeneratorOptions &o)
{
    constexpr int kWidth = 200;
    QByteArray out;
    out.reserve(qsizetype(o.entries + 1) * (kWidth + 2));

    Record balance(kWidth);
    balance.put(1, "1");
    balance.putNumber(87, 104, 123456);
    balance.put(105, "C");
    balance.appendTo(out);

    for (int i = 0; i < o.entries; ++i) {
        // The amount below carries no sign; the category of the chosen kind is what tells credit
        // from debit.
        const EntryKind &kind = kSicrediKinds[i % kSicrediKinds.size()];
        Record entry(kWidth);
        entry.put(1, "2");
        entry.put(18, "730000000000000001234567");
        entry.putNumber(43, 45, kind.categoria);
        // The text may run up to column 74, as the document number starts at 75 and is written
        // later.
        entry.put(50, kind.historico);
        // Six digits: the document stays unique up to 999,999 entries.
        entry.putNumber(75, 80, (i % 999999) + 1);
        // A two-digit year here, so the day fills exactly the six columns 81 to 86 in front of the
        // amount.
        entry.put(81, dayOf(i, o).toString(QStringLiteral("ddMMyy")).toLatin1());
        entry.putNumber(87, 104, centsOf(i));
        entry.put(192, "748000000");
        entry.appendTo(out);
    }
    return out;
}

QByteArray ofx(const GeneratorOptions &o)
{
    // Transaction type, sign and memo as the demo's OFX mappings expect them.
    struct OfxKind {
        const char *trnType;
        int sign;
        const char *memo;
    };
    // OTHER appears with both signs, so the type alone does not give the direction; the sign of
    // the amount does.
    constexpr OfxKind kinds[] = {{"CREDIT", 1, "Deposito em dinheiro"},
                                 {"DEBIT", -1, "TARIFA PACOTE"},
                                 {"OTHER", -1, "TED ENVIADA FULANO"},
                                 {"OTHER", 1, "PIX RECEBIDO"},
                                 {"CHECK", -1, "CHEQUE COMPENSADO"}};
    // The first day counts as one of the days: 10 days from 1 December end on the 10th, and dayOf
    // gives nothing later.
    const QByteArray lastDay = o.firstDay.addDays(o.days - 1).toString(QStringLiteral("yyyyMMdd")).toLatin1();

    QByteArray out;
    // An estimate of 150 bytes an entry plus the fixed parts; it saves reallocations and does not
    // limit the size.
    out.reserve(qsizetype(o.entries) * 150 + 1024);
    out += "OFXHEADER:100\r\nDATA:OFXSGML\r\nVERSION:102\r\nSECURITY:NONE\r\nENCODING:USASCII\r\nCHARSET:1252\r\n"
           "COMPRESSION:NONE\r\nOLDFILEUID:NONE\r\nNEWFILEUID:NONE\r\n\r\n"
           "<OFX>\r\n<SIGNONMSGSRSV1>\r\n<SONRS>\r\n<STATUS>\r\n<CODE>0\r\n<SEVERITY>INFO\r\n</STATUS>\r\n"
           "<DTSERVER>20261231\r\n<LANGUAGE>POR\r\n</SONRS>\r\n</SIGNONMSGSRSV1>\r\n"
           "<BANKMSGSRSV1>\r\n<STMTTRNRS>\r\n<TRNUID>1\r\n<STATUS>\r\n<CODE>0\r\n<SEVERITY>INFO\r\n</STATUS>\r\n"
           "<STMTRS>\r\n<CURDEF>BRL\r\n"
           "<BANKACCTFROM>\r\n<BANKID>001\r\n<ACCTID>12345-6\r\n<ACCTTYPE>CHECKING\r\n</BANKACCTFROM>\r\n"
           "<BANKTRANLIST>\r\n<DTSTART>";
    out += o.firstDay.toString(QStringLiteral("yyyyMMdd")).toLatin1();
    out += "\r\n<DTEND>" + lastDay + "\r\n";
    for (int i = 0; i < o.entries; ++i) {
        const OfxKind &kind = kinds[i % std::size(kinds)];
        // The sign is applied to the cents and written apart from the digits. Division and
        // remainder then work on the absolute value, as the remainder of a negative number would
        // bring a second minus: -8019 becomes -80.19. The cents are padded, so 5 becomes 05.
        const std::int64_t cents = centsOf(i) * kind.sign;
        out += "<STMTTRN>\r\n<TRNTYPE>";
        out += kind.trnType;
        out += "\r\n<DTPOSTED>";
        out += dayOf(i, o).toString(QStringLiteral("yyyyMMdd")).toLatin1();
        out += "120000[-03:EST]\r\n<TRNAMT>";
        if (cents < 0)
            out += '-';
        out += QByteArray::number(std::abs(cents) / 100) + '.'
            + QByteArray::number(std::abs(cents) % 100).rightJustified(2, '0');
        // Counted from 1 over the whole file, so no two entries share an identifier.
        out += "\r\n<FITID>F" + QByteArray::number(i + 1);
        out += "\r\n<CHECKNUM>" + QByteArray::number(1000000 + i);
        out += "\r\n<MEMO>";
        out += kind.memo;
        out += "\r\n</STMTTRN>\r\n";
    }
    out += "</BANKTRANLIST>\r\n<LEDGERBAL>\r\n<BALAMT>1000.00\r\n<DTASOF>" + lastDay
        + "\r\n</LEDGERBAL>\r\n</STMTRS>\r\n</STMTTRNRS>\r\n</BANKMSGSRSV1>\r\n</OFX>\r\n";
    return out;
}

} // namespace

QString layoutName(FileLayout layout)
{
    // The switch has no default label, which lets a compiler that checks switches point out an
    // enumerator without a case. A value outside the enumeration gives an empty name.
    switch (layout) {
    case FileLayout::CnabGeneric:
        return QStringLiteral("cnab240_001");
    case FileLayout::CnabBradesco:
        return QStringLiteral("cnab240_237");
    case FileLayout::CnabSofisa:
        return QStringLiteral("cnab240_637");
    case FileLayout::Txt:
        return QStringLiteral("txt_748");
    case FileLayout::Ofx:
        return QStringLiteral("ofx_001");
    }
    return {};
}

// The accounts must go together with the account numbers that generateStatementFile writes into
// each file. CnabGeneric and Ofx share account 1 and differ in the import layout; their bank code
// is the text 1 although the file says 001.
DemoAccount demoAccount(FileLayout layout)
{
    using import::ImportLayout;
    switch (layout) {
    case FileLayout::CnabGeneric:
        return {1, 1, QStringLiteral("1"), ImportLayout::PadraoFebraban};
    case FileLayout::CnabBradesco:
        return {5, 5, QStringLiteral("237"), ImportLayout::PadraoFebraban};
    case FileLayout::CnabSofisa:
        return {7, 7, QStringLiteral("637"), ImportLayout::PadraoFebraban};
    case FileLayout::Txt:
        return {8, 8, QStringLiteral("748"), ImportLayout::TXT};
    case FileLayout::Ofx:
        return {1, 1, QStringLiteral("1"), ImportLayout::OFX};
    }
    return {};
}

QByteArray generateStatementFile(FileLayout layout, const GeneratorOptions &options)
{
    // Checked before any builder runs: dayOf divides by entries, and the OFX end date counts days
    // - 1 from the first day.
    if (options.entries < 1 || options.days < 1)
        throw std::invalid_argument("a statement file needs at least one entry and one day");
    switch (layout) {
    case FileLayout::CnabGeneric:
        // The three numbers are the first history column and the first and last document columns,
        // in the order of CnabShape.
        return cnab({"001", "0123450000000123456", 181, 202, 221}, kBbKinds, options);
    case FileLayout::CnabBradesco:
        return cnab({"237", "0234560000000987654", 177, 212, 221}, kBradescoKinds, options);
    case FileLayout::CnabSofisa:
        return cnab({"637", "0000100000010020035", 177, 202, 211}, kSofisaKinds, options);
    case FileLayout::Txt:
        return txt(options);
    case FileLayout::Ofx:
        return ofx(options);
    }
    return {};
}

void writeStatementFile(const QString &path, FileLayout layout, const GeneratorOptions &options)
{
    // Opening comes first, so a path that cannot be written fails before a large file is built in
    // memory.
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw std::runtime_error(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()).toStdString());
    const QByteArray bytes = generateStatementFile(layout, options);
    // A short write counts as a failure too, not just the -1 that QFile returns on an error.
    if (file.write(bytes) != bytes.size())
        throw std::runtime_error(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()).toStdString());
}

} // namespace zepra::bench
