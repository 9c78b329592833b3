// ftp_throughput [--size MiB] [ftp://user:pass@host:port/ | ftpes://user:pass@host:port/]
// Moves one file of the given size (default 512 MiB) down and up with FtpConnection, then the
// same with curl against the same server, and prints both rates and their ratio: in plain FTP and
// again over TLS (curl --ssl-reqd). Without a URL it starts the test suite's pyftpdlib offering TLS
// on a temporary root; an ftpes:// server is measured over TLS only, with the certificate named by
// FERROLINK_TEST_FTP_CAFILE. Downloads go to /dev/null, as curl's do, so both sides pay for the
// network path only; a second download into a real file shows the cost of the disk.
#include "core/textcatalogue.h"
#include "session/ftpconnection.h"
#include "session/ftperrortext.h"
#include "support/ftptestserver.h"

#include <QSslCertificate>
#include <QSslConfiguration>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <QUrl>

#include <optional>

namespace {

constexpr qint64 mebibyte = 1024 * 1024;
constexpr qint64 uploadBlockSize = 256 * 1024;
const QString remoteName = QStringLiteral("ftp_throughput.bin");
const QString curlRemoteName = QStringLiteral("ftp_throughput_curl.bin");
constexpr int rounds = 5;

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

int fail(const QString &reason)
{
    QTextStream(stderr) << "ftp_throughput: " << reason << Qt::endl;
    return 1;
}

double megabytesPerSecond(qint64 bytes, qint64 elapsedMs)
{
    return elapsedMs > 0 ? double(bytes) / 1e6 / (double(elapsedMs) / 1000.0) : 0.0;
}

// A file of incompressible bytes: one random mebibyte, repeated.
bool writeSourceFile(const QString &path, qint64 size)
{
    QByteArray block(mebibyte, Qt::Uninitialized);
    QRandomGenerator(42).fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (qint64 written = 0; written < size; written += block.size()) {
        if (file.write(block.constData(), std::min<qint64>(block.size(), size - written)) < 0)
            return false;
    }
    return true;
}

// Rate in MB/s of one FtpConnection upload of the local file; nullopt on failure.
std::optional<double> uploadWithEngine(FtpConnection &connection, const QString &localPath)
{
    QFile file(localPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return std::nullopt;
    QElapsedTimer clock;
    clock.start();
    if (!connection.openFileForWriting(remoteName, FtpConnection::TransferType::Binary))
        return std::nullopt;
    // Blocks of a quarter mebibyte: whole mebibytes through the socket's write buffer measured
    // about a quarter slower here, 256 KiB blocks as fast as curl.
    QByteArray block(uploadBlockSize, Qt::Uninitialized);
    for (;;) {
        const qint64 read = file.read(block.data(), block.size());
        if (read < 0)
            return std::nullopt;
        if (read == 0)
            break;
        if (!connection.writeFile(read == block.size() ? block : block.left(read)))
            return std::nullopt;
    }
    if (!connection.closeFile())
        return std::nullopt;
    return megabytesPerSecond(file.size(), clock.elapsed());
}

std::optional<double> downloadWithEngine(FtpConnection &connection, const QString &localPath, qint64 size)
{
    QElapsedTimer clock;
    clock.start();
    if (!connection.getFile(remoteName, localPath))
        return std::nullopt;
    return megabytesPerSecond(size, clock.elapsed());
}

std::optional<double> runCurl(const QStringList &arguments, qint64 size)
{
    QProcess curl;
    curl.setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer clock;
    clock.start();
    curl.start(QStringLiteral("curl"), arguments);
    if (!curl.waitForFinished(-1) || curl.exitStatus() != QProcess::NormalExit || curl.exitCode() != 0)
        return std::nullopt;
    return megabytesPerSecond(size, clock.elapsed());
}

// One series of rounds with the engine in the given security mode and curl with its arguments.
bool measure(QUrl url, const QString &sourcePath, const QTemporaryDir &local, qint64 size, qint64 sizeMiB,
    FtpSecurity security, const QStringList &curlArguments)
{
    // curl speaks explicit TLS on ftp:// with --ssl-reqd; it knows no ftpes://.
    url.setScheme(QStringLiteral("ftp"));
    FtpConnection connection;
    connection.setSecurity(security);
    const QString path = url.path(QUrl::FullyDecoded);
    if (!connection.connectToHost(
            url.host(), quint16(url.port(21)), url.userName(QUrl::FullyDecoded), url.password(QUrl::FullyDecoded), true)
        || (!path.isEmpty() && path != QLatin1String("/") && !connection.setCurrentDirectory(path)))
        return !fail(describe(connection.error()));

    const QString mode = security == FtpSecurity::Plain ? QStringLiteral("plain") : connection.encryptionProtocol();
    out() << "ftp_throughput: " << sizeMiB << " MiB via " << url.toString(QUrl::RemovePassword) << " (" << mode
          << "), best of " << rounds << " rounds" << Qt::endl;
    QUrl fileUrl = url;
    QString base = url.path();
    if (!base.endsWith(QLatin1Char('/')))
        base += QLatin1Char('/');
    fileUrl.setPath(base + remoteName);
    QUrl curlUploadUrl = url;
    curlUploadUrl.setPath(base + curlRemoteName);

    // The machine is shared: each figure is the best of several rounds, engine and curl taking
    // turns so that both meet the same background load.
    double upload = 0, download = 0, downloadToFile = 0, curlUpload = 0, curlDownload = 0;
    for (int round = 0; round < rounds; ++round) {
        const std::optional<double> engineUp = uploadWithEngine(connection, sourcePath);
        if (!engineUp)
            return !fail(QStringLiteral("upload: ") + describe(connection.error()));
        const std::optional<double> curlUp
            = runCurl(QStringList { QStringLiteral("-s"), QStringLiteral("-T"), sourcePath, curlUploadUrl.toString() } + curlArguments, size);
        const std::optional<double> engineDown = downloadWithEngine(connection, QStringLiteral("/dev/null"), size);
        if (!engineDown)
            return !fail(QStringLiteral("download: ") + describe(connection.error()));
        const std::optional<double> curlDown = runCurl(QStringList { QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                                                 fileUrl.toString() }
                + curlArguments,
            size);
        const std::optional<double> engineToFile
            = downloadWithEngine(connection, local.filePath(QStringLiteral("downloaded.bin")), size);
        if (!engineToFile)
            return !fail(QStringLiteral("download: ") + describe(connection.error()));
        if (!curlUp || !curlDown)
            return !fail(QStringLiteral("curl failed"));
        out() << QStringLiteral("round %1: engine up %2 down %3 (into a file %4) MB/s; curl up %5 down %6 MB/s")
                     .arg(round + 1)
                     .arg(*engineUp, 0, 'f', 1)
                     .arg(*engineDown, 0, 'f', 1)
                     .arg(*engineToFile, 0, 'f', 1)
                     .arg(*curlUp, 0, 'f', 1)
                     .arg(*curlDown, 0, 'f', 1)
              << Qt::endl;
        upload = std::max(upload, *engineUp);
        download = std::max(download, *engineDown);
        downloadToFile = std::max(downloadToFile, *engineToFile);
        curlUpload = std::max(curlUpload, *curlUp);
        curlDownload = std::max(curlDownload, *curlDown);
    }

    connection.deleteFile(remoteName);
    connection.deleteFile(curlRemoteName);
    connection.close();

    out() << QStringLiteral("engine download into a file: %1 MB/s").arg(downloadToFile, 0, 'f', 1) << Qt::endl;
    out() << QStringLiteral("ftp_throughput (%7): download %1 MB/s (curl %2 MB/s, ratio %3) upload %4 MB/s (curl %5 MB/s, "
                            "ratio %6)")
                 .arg(download, 0, 'f', 1)
                 .arg(curlDownload, 0, 'f', 1)
                 .arg(download / curlDownload, 0, 'f', 2)
                 .arg(upload, 0, 'f', 1)
                 .arg(curlUpload, 0, 'f', 1)
                 .arg(upload / curlUpload, 0, 'f', 2)
                 .arg(mode)
          << Qt::endl;
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Failure reasons come from the catalogue.
    TextCatalogue::instance().open(TextCatalogue::defaultPath());
    TextCatalogue::instance().setLanguageTable(QStringLiteral("english"));
    QStringList arguments = app.arguments().mid(1);
    qint64 sizeMiB = 512;
    const qsizetype sizeAt = arguments.indexOf(QStringLiteral("--size"));
    if (sizeAt >= 0) {
        bool ok = false;
        sizeMiB = sizeAt + 1 < arguments.size() ? arguments.at(sizeAt + 1).toLongLong(&ok) : 0;
        if (!ok || sizeMiB <= 0)
            return fail(QStringLiteral("--size needs a positive number of MiB"));
        arguments.remove(sizeAt, 2);
    }
    if (arguments.size() > 1)
        return fail(QStringLiteral("usage: ftp_throughput [--size MiB] [ftp://user:pass@host:port/ | ftpes://...]"));

    FtpTestServer server;
    QUrl url;
    QTemporaryDir certificateFolder;
    const QString certificatePath = certificateFolder.filePath(QStringLiteral("cert.pem"));
    if (arguments.isEmpty()) {
        server.setTls(FtpTestServer::Tls::Optional);
        if (!server.start())
            return fail(QStringLiteral("could not start the FTP test server"));
        QFile certificate(certificatePath);
        if (!certificate.open(QIODevice::WriteOnly) || certificate.write(server.certificate().toPem()) < 0)
            return fail(QStringLiteral("could not write the server's certificate for curl"));
        url.setScheme(QStringLiteral("ftp"));
        url.setHost(server.host());
        url.setPort(server.port());
        url.setUserName(server.user());
        url.setPassword(server.password());
        url.setPath(QStringLiteral("/"));
    } else {
        url = QUrl(arguments.first());
        if (!url.isValid() || (url.scheme() != QLatin1String("ftp") && url.scheme() != QLatin1String("ftpes")))
            return fail(QStringLiteral("not an ftp:// or ftpes:// URL: ") + arguments.first());
    }

    const qint64 size = sizeMiB * mebibyte;
    QTemporaryDir local;
    const QString sourcePath = local.filePath(QStringLiteral("source.bin"));
    if (!local.isValid() || !writeSourceFile(sourcePath, size))
        return fail(QStringLiteral("could not write the local source file"));

    // Plain first, then TLS; an ftpes:// server only over TLS.
    const QString caFile = !arguments.isEmpty() ? qEnvironmentVariable("FERROLINK_TEST_FTP_CAFILE") : certificatePath;
    if (!arguments.isEmpty() && !caFile.isEmpty()) {
        // The named server's certificate is trusted as a system one would be, as curl's --cacert does.
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        if (!configuration.addCaCertificates(caFile))
            return fail(QStringLiteral("no certificate in ") + caFile);
        QSslConfiguration::setDefaultConfiguration(configuration);
    }
    if (url.scheme() == QLatin1String("ftp") && !measure(url, sourcePath, local, size, sizeMiB, FtpSecurity::Plain, {}))
        return 1;
    const QStringList tlsArguments = { QStringLiteral("--ssl-reqd"), QStringLiteral("--cacert"), caFile };
    if (!caFile.isEmpty() && !measure(url, sourcePath, local, size, sizeMiB, FtpSecurity::RequireTls, tlsArguments))
        return 1;
    return 0;
}
