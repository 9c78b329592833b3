// tree_transfer [--files N] [--rounds N] [--latency MS] [--full-reconnect] [ftp://user:pass@host:port/]
// Makes a tree of N files (default 2,000) of 1–64 KiB in 50 folders three levels deep, uploads it
// with the upload engine into an empty server folder, downloads it back with the download engine
// into a fresh local folder and compares every byte; then mirrors the same tree up and down with
// lftp on the same server and prints both times and their ratio. The engines reconnect before
// every uploaded entry and every listed folder through the window's own connection controller,
// which keeps a connection that still works with one NOOP; --full-reconnect closes the
// connection first, so that every reconnect logs in anew. --latency puts both clients behind the
// test suite's relay, which holds every reply of the server MS milliseconds, as a server far away
// does. Without a URL it starts the test suite's pyftpdlib on a temporary root. Every run prints
// its commands per file; the first round also uploads the tree once more over itself. The engines
// run inside the event loop, as the window runs them, and the last line ends with the process's
// peak memory.
#include "benchtree.h"

#include "core/appservices.h"
#include "core/textcatalogue.h"
#include "server/serverlisting.h"
#include "session/ftpconnection.h"
#include "session/ftperrortext.h"
#include "session/session.h"
#include "support/ftprelay.h"
#include "support/ftptestserver.h"
#include "support/localfiles.h"
#include "support/recordinghistorylog.h"
#include "support/recordingprogress.h"
#include "support/scriptedprompts.h"
#include "support/testtransferhost.h"
#include "transfer/downloadengine.h"
#include "transfer/uploadengine.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <iterator>
#include <memory>
#include <optional>
#include <vector>

#include <sys/resource.h>

namespace {

const QString treeName = QStringLiteral("tree");

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

int fail(const QString &reason)
{
    QTextStream(stderr) << "tree_transfer: " << reason << Qt::endl;
    return 1;
}

QString seconds(double value)
{
    return QString::number(value, 'f', 2);
}

// The engines' reconnects, timed: with the commands they show where a run's time goes.
class TimedTransferHost : public TestTransferHost {
public:
    using TestTransferHost::TestTransferHost;

    bool ReconnectFtp() override
    {
        QElapsedTimer clock;
        clock.start();
        const bool connected = TestTransferHost::ReconnectFtp();
        reconnectNs += clock.nsecsElapsed();
        return connected;
    }

    void resetCounts()
    {
        reconnects = 0;
        logins = 0;
        reconnectNs = 0;
        commands.clear();
    }

    qint64 reconnectNs = 0;
};

// Every entry below root (hidden ones too, so a left-over temporary file counts), in name order.
QStringList entriesBelow(const QString &root)
{
    QStringList entries;
    QDirIterator it(
        root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        entries.append(it.next().mid(root.size() + 1));
    entries.sort();
    return entries;
}

// The first way copy differs from original; nullopt when both trees are the same byte for byte.
std::optional<QString> firstDifference(const QString &original, const QString &copy)
{
    const QStringList expected = entriesBelow(original);
    const QStringList actual = entriesBelow(copy);
    for (const QString &entry : expected) {
        if (!actual.contains(entry))
            return QStringLiteral("missing ") + entry;
    }
    for (const QString &entry : actual) {
        if (!expected.contains(entry))
            return QStringLiteral("unexpected ") + entry;
    }
    for (const QString &entry : expected) {
        const QFileInfo info(original + u'/' + entry);
        if (info.isFile() && contents(info.filePath()) != contents(copy + u'/' + entry))
            return QStringLiteral("different bytes in ") + entry;
    }
    return std::nullopt;
}

// "2051 reconnects (1 login, 0.31 s), 14361 commands: CWD 8204, PASV 2000, ..."
QString describeRun(const TimedTransferHost &host)
{
    QMap<QString, int> verbs;
    for (const QString &command : host.commands)
        ++verbs[command.section(u' ', 0, 0).toUpper()];
    std::vector<std::pair<int, QString>> byCount;
    for (auto it = verbs.cbegin(); it != verbs.cend(); ++it)
        byCount.emplace_back(it.value(), it.key());
    std::sort(byCount.begin(), byCount.end(), [](const auto &a, const auto &b) { return a.first > b.first; });
    QStringList parts;
    for (const auto &[count, verb] : byCount)
        parts.append(verb + u' ' + QString::number(count));
    return QStringLiteral("%1 reconnects (%2 logins, %3 s), %4 commands: %5")
        .arg(host.reconnects)
        .arg(host.logins)
        .arg(seconds(host.reconnectNs / 1e9))
        .arg(host.commands.size())
        .arg(parts.join(QStringLiteral(", ")));
}

QStringList redLines(const RecordingHistoryLog &history)
{
    QStringList lines;
    for (const RecordingHistoryLog::Line &line : history.lines()) {
        if (line.colour == HistoryLog::Colour::Red)
            lines.append(line.text.trimmed());
    }
    return lines;
}

// Seconds lftp took for the commands on the server; nullopt when it failed. The event loop runs
// meanwhile: the relay lives in it.
std::optional<double> runLftp(const QUrl &server, const QString &commands)
{
    QProcess lftp;
    lftp.setProcessChannelMode(QProcess::ForwardedChannels);
    QEventLoop loop;
    QObject::connect(&lftp, &QProcess::finished, &loop, &QEventLoop::quit);
    QObject::connect(&lftp, &QProcess::errorOccurred, &loop, &QEventLoop::quit);
    QElapsedTimer clock;
    clock.start();
    lftp.start(QStringLiteral("lftp"),
        { QStringLiteral("-e"), QStringLiteral("set cmd:fail-exit yes; ") + commands + QStringLiteral("; quit"),
            server.toString(QUrl::FullyEncoded) });
    if (lftp.state() != QProcess::NotRunning)
        loop.exec();
    if (lftp.state() != QProcess::NotRunning || lftp.exitStatus() != QProcess::NormalExit || lftp.exitCode() != 0)
        return std::nullopt;
    return clock.nsecsElapsed() / 1e9;
}

QString perFile(qsizetype commands, int files)
{
    return QString::number(double(commands) / files, 'f', 1);
}

QString quoted(const QString &path)
{
    return u'"' + path + u'"';
}

} // namespace

struct Options {
    int files = 2000;
    int rounds = 3;
    int latencyMs = -1; // -1: no relay
    bool fullReconnect = false;
    QString url;
};

int runBenchmark(const Options &options);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString usage = QStringLiteral("usage: tree_transfer [--files N] [--rounds N] [--latency MS] "
                                         "[--full-reconnect] [ftp://user:pass@host:port/]");
    Options options;
    const QStringList arguments = app.arguments().mid(1);
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        const auto number = [&](int minimum, int *value) {
            bool ok = false;
            *value = i + 1 < arguments.size() ? arguments.at(++i).toInt(&ok) : 0;
            return ok && *value >= minimum;
        };
        if (argument == QLatin1String("--files")) {
            if (!number(1, &options.files))
                return fail(QStringLiteral("--files needs a positive number"));
        } else if (argument == QLatin1String("--rounds")) {
            if (!number(1, &options.rounds))
                return fail(QStringLiteral("--rounds needs a positive number"));
        } else if (argument == QLatin1String("--latency")) {
            if (!number(0, &options.latencyMs))
                return fail(QStringLiteral("--latency needs milliseconds, 0 or more"));
        } else if (argument == QLatin1String("--full-reconnect")) {
            options.fullReconnect = true;
        } else if (argument.startsWith(QLatin1String("ftp://")) && options.url.isEmpty()) {
            options.url = argument;
        } else {
            return fail(usage);
        }
    }

    // From inside the running event loop, as the window calls the engines: objects deleted
    // later are freed only while the loop runs.
    int status = 1;
    QTimer::singleShot(0, &app, [&] {
        status = runBenchmark(options);
        app.quit();
    });
    app.exec();
    return status;
}

int runBenchmark(const Options &options)
{
    const int files = options.files;
    const int rounds = options.rounds;
    std::unique_ptr<FtpTestServer> localServer;
    QString error;
    const std::optional<QUrl> serverUrl = BenchTree::prepare(options.url, localServer, error);
    if (!serverUrl)
        return fail(error);
    QUrl url = *serverUrl;
    const QString base = url.path(QUrl::FullyDecoded);
    // Both clients talk to the server through the same relay, which also counts their commands.
    std::unique_ptr<FtpRelay> relay;
    if (options.latencyMs >= 0) {
        relay = std::make_unique<FtpRelay>(url.host(), quint16(url.port(21)));
        if (!relay->listen())
            return fail(QStringLiteral("the relay cannot listen"));
        relay->setReplyDelay(options.latencyMs);
        url.setHost(relay->host());
        url.setPort(relay->port());
    }
    const QString serverUrlText = serverUrl->toString(QUrl::RemovePassword);

    QTemporaryDir local;
    if (!local.isValid())
        return fail(QStringLiteral("no temporary folder"));
    const QString source = local.filePath(QStringLiteral("source"));
    const std::optional<qint64> bytes = BenchTree::write(source + u'/' + treeName, files);
    if (!bytes)
        return fail(QStringLiteral("could not write the local tree"));

    Session session;
    RecordingHistoryLog history;
    ScriptedPrompts prompts;
    RecordingProgress progress;
    const AppServices services { session, history, prompts, progress };
    TimedTransferHost host(services, url);
    host.setClosesBeforeReconnect(options.fullReconnect);

    // A folder of its own, so an external server's earlier runs do not count.
    const QString benchFolder
        = QStringLiteral("tree_transfer-%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
    const QString serverFolder = base + benchFolder + u'/';
    if (!host.ReconnectFtp())
        return fail(QStringLiteral("cannot connect to ") + url.toString(QUrl::RemovePassword));
    if (!SetServerDirectory(session.connection(), base) || !CreateServerFolder(session.connection(), benchFolder))
        return fail(QStringLiteral("cannot make the server folder: ") + describe(session.connection()->error()));

    out() << QStringLiteral("tree_transfer: %1 files, %2 MB in %3 folders via %4, %5, %6, best of %7 rounds")
                 .arg(files)
                 .arg(QString::number(*bytes / 1e6, 'f', 1))
                 .arg(BenchTree::folders().size())
                 .arg(serverUrlText)
                 .arg(relay ? QStringLiteral("replies held %1 ms by a relay").arg(options.latencyMs)
                            : QStringLiteral("no relay"))
                 .arg(options.fullReconnect ? QStringLiteral("a new login at every reconnect")
                                            : QStringLiteral("reconnects keep a working connection"))
                 .arg(rounds)
          << Qt::endl;

    int reconnects = 0;
    int redLineCount = 0;
    // Writes what the engine did in one direction and starts the counts afresh.
    const auto report = [&](const QString &direction, double elapsed) {
        const QStringList red = redLines(history);
        out() << "  engine " << direction << ": " << seconds(elapsed) << " s, " << red.size() << " red lines, "
              << perFile(host.commands.size(), files) << " commands per file, " << describeRun(host) << Qt::endl;
        for (const QString &line : red.mid(0, 10))
            QTextStream(stderr) << "  red: " << line << Qt::endl;
        redLineCount += int(red.size());
        reconnects += host.reconnects;
        history.clear();
        host.resetCounts();
    };

    // The machine is shared: each figure is the best of several rounds, the engines and lftp
    // taking turns so that both meet the same background load. Every round has folders of its own.
    double up = 0, down = 0, lftpUp = 0, lftpDown = 0;
    for (int round = 1; round <= rounds; ++round) {
        const QString roundName = QString::number(round);
        const QString ours = local.filePath(QStringLiteral("ours") + roundName);
        const QString theirs = local.filePath(QStringLiteral("lftp") + roundName);
        const QString lftpServerTree = serverFolder + roundName + QStringLiteral("/lftp/") + treeName;
        FtpConnection *connection = session.connection();
        if (!QDir().mkdir(ours) || !SetServerDirectory(connection, serverFolder)
            || !CreateServerFolder(connection, roundName) || !SetServerDirectory(connection, roundName)
            || !CreateServerFolder(connection, QStringLiteral("ours"))
            || !SetServerDirectory(connection, QStringLiteral("ours")))
            return fail(QStringLiteral("cannot make the folders of round ") + roundName);

        out() << "round " << round << ":" << Qt::endl;
        host.resetCounts();
        history.clear();
        QElapsedTimer clock;
        double engineUp = 0;
        double engineDown = 0;
        {
            Session::Run run(session);
            clock.start();
            UploadEngine(services, host).UploadSelection({ { treeName, true, -1 } }, source);
            engineUp = clock.nsecsElapsed() / 1e9;
        }
        report(QStringLiteral("upload"), engineUp);
        if (round == 1) {
            // Over the tree just sent: every file replaces one the server has.
            Session::Run run(session);
            clock.start();
            UploadEngine(services, host).UploadSelection({ { treeName, true, -1 } }, source);
            const double elapsed = clock.nsecsElapsed() / 1e9;
            report(QStringLiteral("upload over the tree"), elapsed);
        }
        {
            Session::Run run(session);
            clock.start();
            DownloadEngine(services, host).DownloadSelection({ { treeName, true, -1 } }, ours);
            engineDown = clock.nsecsElapsed() / 1e9;
        }
        report(QStringLiteral("download"), engineDown);
        if (const std::optional<QString> difference = firstDifference(source, ours))
            return fail(QStringLiteral("the engines' copy differs from the tree: ") + *difference);

        const qsizetype beforeUp = relay ? relay->commands().size() : 0;
        const std::optional<double> mirrorUp = runLftp(
            url, QStringLiteral("mirror -R %1 %2").arg(quoted(source + u'/' + treeName), quoted(lftpServerTree)));
        const qsizetype beforeDown = relay ? relay->commands().size() : 0;
        const std::optional<double> mirrorDown = runLftp(
            url, QStringLiteral("mirror %1 %2").arg(quoted(lftpServerTree), quoted(theirs + u'/' + treeName)));
        if (!mirrorUp || !mirrorDown)
            return fail(QStringLiteral("lftp failed"));
        if (const std::optional<QString> difference = firstDifference(source, theirs))
            return fail(QStringLiteral("lftp's copy differs from the tree: ") + *difference);
        out() << "  lftp upload: " << seconds(*mirrorUp) << " s, download: " << seconds(*mirrorDown) << " s";
        // Only the relay sees lftp's commands.
        if (relay)
            out() << ", " << perFile(beforeDown - beforeUp, files) << " and "
                  << perFile(relay->commands().size() - beforeDown, files) << " commands per file";
        out() << Qt::endl;

        const bool first = round == 1;
        up = first ? engineUp : std::min(up, engineUp);
        down = first ? engineDown : std::min(down, engineDown);
        lftpUp = first ? *mirrorUp : std::min(lftpUp, *mirrorUp);
        lftpDown = first ? *mirrorDown : std::min(lftpDown, *mirrorDown);
    }
    out() << "engine over " << rounds << " rounds: " << reconnects << " reconnects, " << redLineCount << " red lines"
          << Qt::endl;

    session.closeConnection();
    // The test server's root goes with it; an external server gets its folder removed.
    if (!localServer && !runLftp(url, QStringLiteral("rm -r -f ") + quoted(serverFolder)))
        QTextStream(stderr) << "tree_transfer: could not remove " << serverFolder << Qt::endl;

    struct rusage usage { };
    getrusage(RUSAGE_SELF, &usage);
    // ru_maxrss is in KiB on Linux.
    out() << QStringLiteral("tree_transfer: down %1 s (lftp %2 s, ratio %3) up %4 s (lftp %5 s, ratio %6) peak %7 MiB")
                 .arg(seconds(down), seconds(lftpDown), seconds(down / lftpDown), seconds(up), seconds(lftpUp),
                     seconds(up / lftpUp))
                 .arg(usage.ru_maxrss / 1024)
          << Qt::endl;
    return 0;
}
