// Reader throughput: the bytes of a 100,000-entry file of each layout, read
// into plain values, in MB/s. The OFX reader runs next to libofx on the
// same file when libofx is there.

#include "StatementFileGenerator.h"

#include "src/import/readers/CnabStatementLayout.h"
#include "src/import/readers/TxtStatementLayout.h"
#include "src/import/readers/YMOFXReader.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

#ifdef ZEPRA_BENCH_LIBOFX
#include <libofx/libofx.h>
#endif

using namespace zepra;
using namespace zepra::bench;
using namespace zepra::import;

namespace {

constexpr int kEntries = 100000;
// libofx reads some 0.1 MB/s (its SGML parser), so it and our reader meet
// on a smaller OFX file; MB/s compare across sizes.
constexpr int kPeerEntries = 10000;

// Each file is generated once per process.
const QByteArray &fileOf(FileLayout layout)
{
    static std::map<FileLayout, QByteArray> files;
    auto it = files.find(layout);
    if (it == files.end())
        it = files.emplace(layout, generateStatementFile(layout, {kEntries})).first;
    return it->second;
}

// The OFX file on disk, for the readers that only take a path.
QString ofxPath(int entries)
{
    static QTemporaryDir dir;
    static std::map<int, QString> paths;
    auto it = paths.find(entries);
    if (it == paths.end()) {
        const QString p = dir.filePath(QStringLiteral("bench-%1.ofx").arg(entries));
        writeStatementFile(p, FileLayout::Ofx, {entries});
        it = paths.emplace(entries, p).first;
    }
    return it->second;
}

void finish(benchmark::State &state, qint64 bytes, qint64 entries)
{
    state.SetBytesProcessed(state.iterations() * bytes);
    state.SetItemsProcessed(state.iterations() * entries);
}

void BM_FixedWidth(benchmark::State &state, FileLayout layout)
{
    const QByteArray &bytes = fileOf(layout);
    auto read = [&bytes, layout] {
        return layout == FileLayout::Txt
            ? TxtStatementLayout::read(bytes)
            : CnabStatementLayout::read(CnabStatementLayout::variantForBank(demoAccount(layout).bankCodeText), bytes);
    };
    // One unmeasured pass first: the first pass of a process pays for growing its heap.
    benchmark::DoNotOptimize(read().ok());
    qsizetype entries = 0;
    for (auto _ : state) {
        const FixedWidthReadResult result = read();
        if (!result.ok()) {
            state.SkipWithError(result.error->message.toStdString().c_str());
            return;
        }
        entries = result.statement.entries.size();
        benchmark::DoNotOptimize(result.statement.entries.data());
    }
    if (entries != kEntries)
        state.SkipWithError("the reader did not give every entry");
    finish(state, bytes.size(), entries);
}

void BM_YMOFXReader_Memory(benchmark::State &state)
{
    const QByteArray &bytes = fileOf(FileLayout::Ofx);
    TYMOFXReader reader;
    reader.ProcessData(bytes, QString(), 0);
    for (auto _ : state) {
        const TOFXResult result = reader.ProcessData(bytes, QString(), 0);
        if (result.failed() || !result.ofxFound) {
            state.SkipWithError("the OFX reader failed");
            return;
        }
    }
    if (reader.Count() != kEntries)
        state.SkipWithError("the OFX reader did not give every transaction");
    finish(state, bytes.size(), reader.Count());
}

void BM_YMOFXReader_File(benchmark::State &state, int entries)
{
    const QString path = ofxPath(entries);
    TYMOFXReader reader;
    reader.setOFXFile(path);
    for (auto _ : state) {
        const TOFXResult result = reader.Process(QString(), 0);
        if (result.failed() || !result.ofxFound) {
            state.SkipWithError("the OFX reader failed");
            return;
        }
    }
    if (reader.Count() != entries)
        state.SkipWithError("the OFX reader did not give every transaction");
    finish(state, QFileInfo(path).size(), reader.Count());
}

#ifdef ZEPRA_BENCH_LIBOFX
int countTransaction(const OfxTransactionData data, void *count)
{
    if (data.amount_valid)
        ++*static_cast<qint64 *>(count);
    return 0;
}

void BM_libofx_File(benchmark::State &state, int entries)
{
    const QByteArray path = ofxPath(entries).toLocal8Bit();
    // Quiet: libofx prints its parser's notes to the console by default.
    ofx_PARSER_msg = ofx_STATUS_msg = ofx_INFO_msg = ofx_WARNING_msg = ofx_DEBUG_msg = ofx_ERROR_msg = 0;
    qint64 count = 0;
    for (auto _ : state) {
        count = 0;
        LibofxContextPtr context = libofx_get_new_context();
        ofx_set_transaction_cb(context, countTransaction, &count);
        libofx_proc_file(context, path.constData(), OFX);
        libofx_free_context(context);
    }
    if (count != entries)
        state.SkipWithError("libofx did not give every transaction");
    finish(state, QFileInfo(QString::fromLocal8Bit(path)).size(), count);
}
#endif

// A few passes of each: the files are large enough for stable numbers.
constexpr int kIterations = 5;

void registerAll()
{
    for (FileLayout layout : {FileLayout::CnabGeneric, FileLayout::CnabBradesco, FileLayout::CnabSofisa, FileLayout::Txt})
        benchmark::RegisterBenchmark(("Reader/" + layoutName(layout)).toStdString().c_str(), BM_FixedWidth, layout)
            ->Iterations(kIterations)
            ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Reader/ofx_001/YMOFXReader_memory", BM_YMOFXReader_Memory)
        ->Iterations(kIterations)
        ->Unit(benchmark::kMillisecond);
    for (int entries : {kEntries, kPeerEntries})
        benchmark::RegisterBenchmark(QStringLiteral("Reader/ofx_001/YMOFXReader_file/%1").arg(entries).toStdString().c_str(),
                                     BM_YMOFXReader_File, entries)
            ->Iterations(kIterations)
            ->Unit(benchmark::kMillisecond);
#ifdef ZEPRA_BENCH_LIBOFX
    benchmark::RegisterBenchmark(QStringLiteral("Reader/ofx_001/libofx_file/%1").arg(kPeerEntries).toStdString().c_str(),
                                 BM_libofx_File, kPeerEntries)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
#endif
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    registerAll();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
