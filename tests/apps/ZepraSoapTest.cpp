/*
 * Runs the command-line program whose path is compiled in as ZEPRA_SOAP_PATH and checks what a
 * user would see: exit status, standard output and standard error. Each test hands its arguments
 * to zepraSoap, which starts a fresh process and returns a ProgramRun to compare. The tests share
 * no state, and the one that needs a settings file writes it to its own temporary directory.
 */
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

struct ProgramRun {
    int status = -1;
    QString out;
    QString errors;
};

ProgramRun zepraSoap(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral(ZEPRA_SOAP_PATH), arguments);
    // Gives the program 60 seconds. A timeout is recorded with EXPECT because ASSERT cannot be
    // used in a function that returns a value.
    EXPECT_TRUE(process.waitForFinished(60000));
    ProgramRun run;
    // A crash leaves -1, which matches neither of the statuses the tests expect, 0 and 2.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.errors = QString::fromUtf8(process.readAllStandardError());
    return run;
}

TEST(ZepraSoapProgram, ListsEveryInterfaceWithItsStyleAndOperationCount)
{
    const ProgramRun run = zepraSoap({QStringLiteral("--list")});
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    const QStringList lines = run.out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 15);
    for (const char *expected : {"ICargas\tdocument\t101 operations", "ISDMCep\trpc\t9 operations",
                                 "WSTransacional\tdocument\t1 operation\t",
                                 "SiviraFullWebServiceHttpPost\thttp-post\t11 operations"})
        EXPECT_EQ(lines.filter(QString::fromLatin1(expected)).size(), 1) << expected << "\n" << run.out.toStdString();
}

TEST(ZepraSoapProgram, WritesARequestInTheNamespacesOfTheSettingsFile)
{
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("zepra_extrato.ini"));
    QFile file(ini);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[WebServices]\nServiceNamespace=urn:peer-tooling/\n");
    // Closing flushes the text to disk before the program, a separate process, reads it.
    file.close();

    const ProgramRun run = zepraSoap({QStringLiteral("--settings"), ini, QStringLiteral("--request"), QStringLiteral("IMDFe"),
                               QStringLiteral("BuscarMDFes")});
    ASSERT_EQ(run.status, 0) << run.errors.toStdString();
    ASSERT_TRUE(run.out.startsWith(QStringLiteral("SOAPAction: \"urn:peer-tooling/IMDFe/BuscarMDFes\"\n")));
    // The first line is the SOAPAction header checked above; taking the section from field 1 on
    // leaves the XML alone.
    QXmlStreamReader reader(run.out.section(QLatin1Char('\n'), 1));
    QStringList inCall;
    while (!reader.atEnd())
        if (reader.readNext() == QXmlStreamReader::StartElement
            && reader.namespaceUri() == QLatin1String("urn:peer-tooling/"))
            inCall << reader.name().toString();
    EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
    // Names and order both count: the element of the operation first, then the four that follow it
    // in the document.
    EXPECT_EQ(inCall, QStringList({"BuscarMDFes", "protocoloIntegracaoCarga", "tipoDocumentoRetorno", "inicio", "limite"}));
}

TEST(ZepraSoapProgram, UnknownNamesAreRefusedWithWhereToLook)
{
    const ProgramRun unknownInterface = zepraSoap({QStringLiteral("--operations"), QStringLiteral("IBanco")});
    EXPECT_EQ(unknownInterface.status, 2);
    EXPECT_TRUE(unknownInterface.errors.contains(QStringLiteral("--list"))) << unknownInterface.errors.toStdString();

    const ProgramRun unknownOperation =
        zepraSoap({QStringLiteral("--request"), QStringLiteral("ISDM"), QStringLiteral("Transferir")});
    EXPECT_EQ(unknownOperation.status, 2);
    EXPECT_TRUE(unknownOperation.errors.contains(QStringLiteral("--operations ISDM")))
        << unknownOperation.errors.toStdString();
}

} // namespace
