// ui_stall [--size MiB] [ftp://user:pass@host:port/]
// The longest time the GUI thread goes without running its events while the engines work: a
// repeating 1 ms timer runs throughout, and the largest gap between its ticks counts. Measured
// during the upload and the download of one big file (default 512 MiB), the download of a tree of
// 2,000 files in 50 folders, the reading of a server folder of 20,000 empty files and of a local
// folder of 100,000. The engines reconnect through the window's own connection controller.
// Without a URL it starts the test suite's pyftpdlib on a temporary root.
#include "benchtree.h"

#include "core/appservices.h"
#include "core/textcatalogue.h"
#include "local/locallisting.h"
#include "server/serverentries.h"
#include "server/serverlisting.h"
#include "session/ftpconnection.h"
#include "session/ftperrortext.h"
#include "session/session.h"
#include "support/ftptestserver.h"
#include "support/recordinghistorylog.h"
#include "support/recordingprogress.h"
#include "support/scriptedprompts.h"
#include "support/testtransferhost.h"
#include "transfer/downloadengine.h"
#include "transfer/uploadengine.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>

namespace {

constexpr qint64 mebibyte = 1024 * 1024;
constexpr int treeFiles = 2000;
constexpr int serverEntries = 20000;
constexpr int localEntries = 100000;
const QString bigName = QStringLiteral("big.bin");
const QString treeName = QStringLiteral("tree");

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

int fail(const QString &reason)
{
    QTextStream(stderr) << "ui_stall: " << reason << Qt::endl;
    return 1;
}

// Runs a 1 ms timer while work runs and keeps the longest stretch between two of its ticks,
// from the start of the work to its end.
class StallMeter {
public:
    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
        m_clock.start();
    }

    void measure(const std::function<void()> &work)
    {
        m_longestNs = 0;
        m_ticks = 0;
        const qint64 start = m_clock.nsecsElapsed();
        m_lastTick = start;
        m_timer.start();
        work();
        tick();
        m_timer.stop();
        m_elapsedNs = m_clock.nsecsElapsed() - start;
    }

    double longestGapMs() const { return m_longestNs / 1e6; }
    double elapsedSeconds() const { return m_elapsedNs / 1e9; }
    int ticks() const { return m_ticks; }

private:
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        m_longestNs = std::max(m_longestNs, now - m_lastTick);
        m_lastTick = now;
        ++m_ticks;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_lastTick = 0;
    qint64 m_longestNs = 0;
    qint64 m_elapsedNs = 0;
    int m_ticks = 0;
};

bool writeEmptyFiles(const QString &folder, int count)
{
    if (!QDir().mkpath(folder))
        return false;
    for (int i = 0; i < count; ++i) {
        QFile file(folder + QStringLiteral("/file%1.txt").arg(i, 6, 10, QLatin1Char('0')));
        if (!file.open(QIODevice::WriteOnly))
            return false;
    }
    return true;
}

// Empty files in the server's current folder, one STOR each: the way to fill an external server.
bool storeEmptyFiles(FtpConnection *connection, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!connection->openFileForWriting(
                QStringLiteral("file%1.txt").arg(i, 6, 10, QLatin1Char('0')), FtpConnection::TransferType::Binary)
            || !connection->closeFile())
            return false;
    }
    return true;
}

int redLineCount(const RecordingHistoryLog &history)
{
    return int(std::count_if(history.lines().cbegin(), history.lines().cend(),
        [](const RecordingHistoryLog::Line &line) { return line.colour == HistoryLog::Colour::Red; }));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qint64 sizeMiB = 512;
    QString urlArgument;
    const QStringList arguments = app.arguments().mid(1);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == QLatin1String("--size") && i + 1 < arguments.size()) {
            bool ok = false;
            sizeMiB = arguments.at(++i).toLongLong(&ok);
            if (!ok || sizeMiB <= 0)
                return fail(QStringLiteral("--size needs a positive number of MiB"));
        } else if (argument.startsWith(QLatin1String("ftp://")) && urlArgument.isEmpty()) {
            urlArgument = argument;
        } else {
            return fail(QStringLiteral("usage: ui_stall [--size MiB] [ftp://user:pass@host:port/]"));
        }
    }

    std::unique_ptr<FtpTestServer> localServer;
    QString error;
    const std::optional<QUrl> serverUrl = BenchTree::prepare(urlArgument, localServer, error);
    if (!serverUrl)
        return fail(error);
    const QUrl url = *serverUrl;
    const QString base = url.path(QUrl::FullyDecoded);

    const qint64 size = sizeMiB * mebibyte;
    QTemporaryDir local;
    QRandomGenerator random(7);
    const QString downloads = local.filePath(QStringLiteral("downloads"));
    const QString listingFolder = local.filePath(QStringLiteral("listing"));
    if (!local.isValid() || !BenchTree::writeRandomFile(local.filePath(bigName), size, random)
        || !BenchTree::write(local.filePath(treeName), treeFiles) || !QDir().mkdir(downloads)
        || !writeEmptyFiles(listingFolder, localEntries))
        return fail(QStringLiteral("could not write the local files"));

    Session session;
    RecordingHistoryLog history;
    ScriptedPrompts prompts;
    RecordingProgress progress;
    const AppServices services { session, history, prompts, progress };
    TestTransferHost host(services, url);

    // A folder of its own, so an external server's earlier runs do not count.
    const QString benchFolder
        = QStringLiteral("ui_stall-%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    const QString serverFolder = base + benchFolder + u'/';
    if (!host.ReconnectFtp())
        return fail(QStringLiteral("cannot connect to ") + url.toString(QUrl::RemovePassword));
    if (!SetServerDirectory(session.connection(), base) || !CreateServerFolder(session.connection(), benchFolder)
        || !SetServerDirectory(session.connection(), benchFolder))
        return fail(QStringLiteral("cannot make the server folder: ") + describe(session.connection()->error()));
    out() << "ui_stall: " << sizeMiB << " MiB file, " << treeFiles << " files in 50 folders, " << serverEntries
          << " server and " << localEntries << " local entries via " << url.toString(QUrl::RemovePassword) << Qt::endl;

    host.reconnects = 0;
    StallMeter meter;
    // Runs one engine step inside a run, as the window does, and writes what it cost.
    const auto measureRun = [&](const QString &what, const std::function<void()> &work) -> std::optional<double> {
        history.clear();
        meter.measure([&] {
            Session::Run run(session);
            work();
        });
        const int red = redLineCount(history);
        out() << QStringLiteral("%1: %2 s, longest stall %3 ms, %4 ticks, %5 red lines, %6 reconnects")
                     .arg(what)
                     .arg(meter.elapsedSeconds(), 0, 'f', 2)
                     .arg(meter.longestGapMs(), 0, 'f', 1)
                     .arg(meter.ticks())
                     .arg(red)
                     .arg(host.reconnects)
              << Qt::endl;
        host.reconnects = 0;
        if (red > 0)
            return std::nullopt;
        return meter.longestGapMs();
    };

    const std::optional<double> upload = measureRun(QStringLiteral("upload"), [&] {
        UploadEngine(services, host).UploadSelection({ { bigName, false, size } }, local.path());
    });
    const std::optional<double> download = measureRun(QStringLiteral("download"), [&] {
        DownloadEngine(services, host).DownloadSelection({ { bigName, false, size } }, downloads);
    });
    if (!upload || !download || QFileInfo(downloads + u'/' + bigName).size() != size)
        return fail(QStringLiteral("the big file did not go up and down"));

    // The tree goes up first, so that there is one to download; its stall is worth knowing too.
    const std::optional<double> treeUpload = measureRun(QStringLiteral("tree upload"), [&] {
        UploadEngine(services, host).UploadSelection({ { treeName, true, -1 } }, local.path());
    });
    const std::optional<double> tree = measureRun(QStringLiteral("tree download"), [&] {
        DownloadEngine(services, host).DownloadSelection({ { treeName, true, -1 } }, downloads);
    });
    if (!treeUpload || !tree)
        return fail(QStringLiteral("the tree did not go up and down"));

    const QString listingName = QStringLiteral("listing");
    const bool filled = localServer
        ? writeEmptyFiles(localServer->rootPath() + serverFolder + listingName, serverEntries)
        : CreateServerFolder(session.connection(), listingName) && SetServerDirectory(session.connection(), listingName)
            && storeEmptyFiles(session.connection(), serverEntries);
    if (!filled || !SetServerDirectory(session.connection(), serverFolder + listingName))
        return fail(QStringLiteral("cannot fill the server folder: ") + describe(session.connection()->error()));
    std::optional<std::vector<ServerEntry>> serverListing;
    const std::optional<double> serverStall = measureRun(
        QStringLiteral("server listing"), [&] { serverListing = ReadServerEntries(session.connection()); });
    if (!serverStall || !serverListing || serverListing->size() != size_t(serverEntries))
        return fail(QStringLiteral("the server folder could not be listed"));

    std::optional<std::vector<LocalEntry>> localListing;
    const std::optional<double> localStall
        = measureRun(QStringLiteral("local listing"), [&] { localListing = ListFolderEntriesInBackground(listingFolder); });
    if (!localStall || !localListing || localListing->size() != size_t(localEntries))
        return fail(QStringLiteral("the local folder could not be listed"));

    session.closeConnection();
    // The test server's root goes with it; an external server gets its folder removed.
    if (!localServer
        && QProcess::execute(QStringLiteral("lftp"),
               { QStringLiteral("-e"), QStringLiteral("rm -r -f \"%1\"; quit").arg(serverFolder),
                   url.toString(QUrl::FullyEncoded) })
            != 0)
        QTextStream(stderr) << "ui_stall: could not remove " << serverFolder << Qt::endl;

    out() << QStringLiteral("ui_stall: download %1 ms, upload %2 ms, tree %3 ms, server listing %4 ms, local listing "
                            "%5 ms")
                 .arg(*download, 0, 'f', 1)
                 .arg(*upload, 0, 'f', 1)
                 .arg(*tree, 0, 'f', 1)
                 .arg(*serverStall, 0, 'f', 1)
                 .arg(*localStall, 0, 'f', 1)
          << Qt::endl;
    return 0;
}
