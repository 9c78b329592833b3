// ftp_ls: lists one server folder through the program's own FTP engine, one line per entry:
// "d|f<TAB>size<TAB>YYYY-MM-DD HH:MM:SS<TAB>attributes<TAB>name". Handy for checking a server
// against the listing parser and the engine without the window.
#include "session/ftpconnection.h"
#include "session/ftperrortext.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTextStream>
#include <QUrl>

namespace {

int fail(const QString &reason)
{
    QTextStream(stderr) << "ftp_ls: " << reason << Qt::endl;
    return 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    const bool active = arguments.removeAll(QStringLiteral("--active")) > 0;
    if (arguments.size() != 1)
        return fail(QStringLiteral("usage: ftp_ls ftp://user:pass@host:port/path/ [--active]"));

    const QUrl url(arguments.first());
    if (!url.isValid() || url.scheme() != QLatin1String("ftp") || url.host().isEmpty())
        return fail(QStringLiteral("not an ftp:// URL: ") + url.toString(QUrl::RemovePassword));
    const QString user = url.userName(QUrl::FullyDecoded);
    const QString path = url.path(QUrl::FullyDecoded);

    FtpConnection connection;
    if (!connection.connectToHost(url.host(), quint16(url.port(21)),
            user.isEmpty() ? QStringLiteral("anonymous") : user, url.password(QUrl::FullyDecoded), !active))
        return fail(describe(connection.error()));
    if (!path.isEmpty() && path != QLatin1String("/") && !connection.setCurrentDirectory(path))
        return fail(describe(connection.error()));
    const std::optional<QList<RemoteEntry>> entries = connection.list();
    if (!entries)
        return fail(describe(connection.error()));

    QTextStream out(stdout);
    for (const RemoteEntry &entry : *entries) {
        out << (entry.isLink     ? 'l'
                : entry.isFolder ? 'd'
                                 : 'f')
            << '\t' << entry.size << '\t' << entry.lastWrite.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << '\t'
            << entry.attributes << '\t' << entry.name << '\n';
    }
    connection.close();
    return 0;
}
