#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zepra::test {

// An OFX statement of one credit whose MEMO holds `bytes` letters, written
// into folder as memo.ofx; its path.
inline QString writeOfxWithHugeMemo(const QTemporaryDir &folder, qsizetype bytes)
{
    const QString path = folder.filePath(QStringLiteral("memo.ofx"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("OFXHEADER:100\nDATA:OFXSGML\n\n<OFX>\n<BANKMSGSRSV1>\n<STMTTRNRS>\n<STMTRS>\n<BANKACCTFROM>\n"
               "<BANKID>001</BANKID>\n<ACCTID>12345-6</ACCTID>\n</BANKACCTFROM>\n<BANKTRANLIST>\n<STMTTRN>\n"
               "<TRNTYPE>CREDIT</TRNTYPE>\n<DTPOSTED>20261201</DTPOSTED>\n<TRNAMT>1.00</TRNAMT>\n"
               "<FITID>1</FITID>\n<MEMO>");
    file.write(QByteArray(bytes, 'M'));
    file.write("</MEMO>\n</STMTTRN>\n</BANKTRANLIST>\n</STMTRS>\n</STMTTRNRS>\n</BANKMSGSRSV1>\n</OFX>\n");
    return path;
}

} // namespace zepra::test
