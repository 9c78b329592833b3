// server_listing [N] [ftp://user:pass@host:port/]
// Lists a server folder of N entries (default 20,000) into a real server pane, offscreen, and
// times the request up to the painted list; then times curl fetching the raw listing of the same
// folder from the same server. Without a URL it starts the test suite's pyftpdlib on a temporary
// root. The best of three rounds counts on both sides, so a cold cache does not decide.
#include "core/appservices.h"
#include "core/progresssink.h"
#include "core/textcatalogue.h"
#include "server/serverlisting.h"
#include "server/serverlistmodel.h"
#include "server/serverpane.h"
#include "session/ftpconnection.h"
#include "session/ftperrortext.h"
#include "session/session.h"
#include "support/ftptestserver.h"
#include "support/recordinghistorylog.h"
#include "support/recordingprogress.h"
#include "support/scriptedprompts.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTextStream>
#include <QUrl>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

constexpr int rounds = 3;
const QString folderName = QStringLiteral("server_listing");

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

int fail(const QString &reason)
{
    QTextStream(stderr) << "server_listing: " << reason << Qt::endl;
    return 1;
}

// A mix like a real download folder: a few kinds of files, some programs, some folders.
QString entryName(int i, bool *isFolder)
{
    static const char *const extensions[] = { "txt", "jpg", "tar.gz", "c", "pdf", "html", "png", "zip" };
    *isFolder = i % 25 == 0;
    if (*isFolder)
        return QStringLiteral("folder%1").arg(i, 6, 10, QLatin1Char('0'));
    const char *extension = i % 200 == 1 ? "exe" : extensions[i % std::size(extensions)];
    return QStringLiteral("file%1.%2").arg(i, 6, 10, QLatin1Char('0')).arg(QLatin1String(extension));
}

// Local server: straight into its root folder. External server: over the connection, once.
bool makeFolderOfEntries(FtpTestServer *local, FtpConnection &connection, int count)
{
    if (local) {
        const QString root = local->rootPath() + u'/' + folderName;
        for (int i = 0; i < count; ++i) {
            bool isFolder = false;
            const QString path = root + u'/' + entryName(i, &isFolder);
            if (isFolder ? !QDir().mkpath(path) : !local->writeFile(folderName + u'/' + entryName(i, &isFolder), {}))
                return false;
        }
        return true;
    }
    if (!SetServerDirectory(&connection, QStringLiteral("/")))
        return false;
    if (SetServerDirectory(&connection, folderName)) {
        const auto present = connection.list();
        if (present && present->size() >= count)
            return true;
    } else if (!connection.createDirectory(folderName) || !SetServerDirectory(&connection, folderName)) {
        return false;
    }
    for (int i = 0; i < count; ++i) {
        bool isFolder = false;
        const QString name = entryName(i, &isFolder);
        const bool made = isFolder
            ? connection.createDirectory(name)
            : connection.openFileForWriting(name, FtpConnection::TransferType::Binary) && connection.closeFile();
        if (!made)
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    int count = 20000;
    QString url;
    for (const QString &argument : app.arguments().mid(1)) {
        if (argument.startsWith(QLatin1String("ftp://")))
            url = argument;
        else
            count = argument.toInt();
    }
    if (count <= 0)
        return fail(QStringLiteral("usage: server_listing [N] [ftp://user:pass@host:port/]"));

    TextCatalogue::instance().open(TextCatalogue::defaultPath());
    TextCatalogue::instance().setLanguageTable(QStringLiteral("english"));

    std::unique_ptr<FtpTestServer> local;
    QUrl server(url);
    if (url.isEmpty()) {
        local = std::make_unique<FtpTestServer>();
        if (!local->start())
            return fail(QStringLiteral("pyftpdlib did not start"));
        server = QUrl(QStringLiteral("ftp://127.0.0.1/"));
        server.setPort(local->port());
        server.setUserName(local->user());
        server.setPassword(local->password());
    }

    auto connection = std::make_unique<FtpConnection>();
    if (!connection->connectToHost(server.host(), quint16(server.port(21)), server.userName(), server.password(), true))
        return fail(QStringLiteral("cannot connect: ") + describe(connection->error()));
    if (!makeFolderOfEntries(local.get(), *connection, count))
        return fail(QStringLiteral("cannot make the folder: ") + describe(connection->error()));

    Session session;
    session.setConnection(std::move(connection));
    RecordingHistoryLog history;
    ScriptedPrompts prompts;
    RecordingProgress progress;
    const AppServices services { session, history, prompts, progress };
    ServerPane pane(services);
    pane.resize(800, 600);
    pane.show();

    qint64 paneMs = -1;
    for (int round = 0; round < rounds; ++round) {
        if (!SetServerDirectory(session.connection(), QStringLiteral("/"))
            || !SetServerDirectory(session.connection(), folderName))
            return fail(QStringLiteral("cannot enter the folder"));
        QElapsedTimer clock;
        clock.start();
        pane.RefreshServerList();
        pane.grab();
        const qint64 elapsed = clock.elapsed();
        if (pane.model()->rowCount() != count + 1)
            return fail(QStringLiteral("listed %1 rows, expected %2").arg(pane.model()->rowCount()).arg(count + 1));
        out() << "pane round " << round + 1 << ": " << elapsed << " ms" << Qt::endl;
        paneMs = paneMs < 0 ? elapsed : std::min(paneMs, elapsed);
    }

    // The engine's share of the pane's time: the same listing without the pane.
    qint64 engineMs = -1;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        if (!session.connection()->list())
            return fail(QStringLiteral("the engine could not list the folder"));
        const qint64 elapsed = clock.elapsed();
        engineMs = engineMs < 0 ? elapsed : std::min(engineMs, elapsed);
    }
    out() << "FtpConnection::list alone: " << engineMs << " ms" << Qt::endl;

    QUrl folderUrl = server;
    folderUrl.setPath(u'/' + folderName + u'/');
    qint64 curlMs = -1;
    for (int round = 0; round < rounds; ++round) {
        QProcess curl;
        QElapsedTimer clock;
        clock.start();
        curl.start(QStringLiteral("curl"),
            { QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                folderUrl.toString(QUrl::FullyEncoded) });
        if (!curl.waitForFinished(120000) || curl.exitStatus() != QProcess::NormalExit || curl.exitCode() != 0)
            return fail(QStringLiteral("curl failed"));
        const qint64 elapsed = clock.elapsed();
        out() << "curl round " << round + 1 << ": " << elapsed << " ms" << Qt::endl;
        curlMs = curlMs < 0 ? elapsed : std::min(curlMs, elapsed);
    }

    const double seconds = double(paneMs) / 1000.0;
    const double curlSeconds = double(curlMs) / 1000.0;
    out() << "server_listing: " << count << " entries in " << QString::number(seconds, 'f', 3) << " s (curl LIST "
          << QString::number(curlSeconds, 'f', 3) << " s, ratio "
          << QString::number(curlSeconds > 0 ? seconds / curlSeconds : 0.0, 'f', 2) << ")" << Qt::endl;
    return 0;
}
