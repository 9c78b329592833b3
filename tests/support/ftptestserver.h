#pragma once
// The one FTP server every FTP test and benchmark talks to: a private pyftpdlib on a free
// loopback port, or the external server named by FERROLINK_TEST_FTP_URL.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <memory>
#include <optional>

class FtpRelay;
class QProcess;
class QTemporaryDir;

class FtpTestServer
{
public:
    FtpTestServer();
    ~FtpTestServer(); // stops the server
    FtpTestServer(const FtpTestServer &) = delete;
    FtpTestServer &operator=(const FtpTestServer &) = delete;

    // Starts pyftpdlib (/usr/bin/python3 tests/support/ftpserver.py) on a free loopback port with a
    // fresh temporary root, user "test"/"test" (all permissions), auth_failed_timeout 0; or, when
    // FERROLINK_TEST_FTP_URL=ftp://user:pass@host:port/ is set, uses that server (its root must be
    // empty and writable) and empties the root again on stop.
    bool start();
    // Before start(), local server only: listen on another loopback address ("::1"), or announce
    // another address in PASV replies, as a server behind NAT does ("10.1.2.3", "0.0.0.0").
    void setListenAddress(const QString &address) { m_listenAddress = address; }
    void setMasqueradeAddress(const QString &address) { m_masqueradeAddress = address; }

    // Before start(): clients reach the server through a fault-injecting relay (host() and port()
    // name the relay), so a test can make any server go away, stall or cut a transfer.
    void setRelayed(bool relayed) { m_relayed = relayed; }
    FtpRelay *relay() const { return m_relay.get(); }

    // Where clients connect: the server, or the relay in front of it.
    QString host() const;
    quint16 port() const;
    QString user() const;
    QString password() const;
    bool isExternal() const;

    // Set up and inspect the server's files by path relative to the root ("pub/docs/a.txt").
    // Local server: plain file system calls on the root folder. External: through curl.
    bool makeFolder(const QString &path);
    // Creates missing parent folders and overwrites an existing file.
    bool writeFile(const QString &path, const QByteArray &data);
    std::optional<QByteArray> readFile(const QString &path) const;
    // Removes a folder and everything in it, behind the clients' backs as another client would.
    bool removeFolder(const QString &path);
    bool removeFile(const QString &path);
    // A text file with its line ends as LF: in ASCII type each server stores lines its own way
    // (RFC 959, 3.1.1.1), pyftpdlib with LF, vsftpd as CR LF as they came.
    std::optional<QByteArray> readTextFile(const QString &path) const;
    bool exists(const QString &path) const;

    QString rootPath() const; // local root folder; empty for an external server
    // Kills the server the fixture started and empties an external one's root. Tests of a server
    // that goes away use relay()->goAway() instead, which works with every server.
    void stop();

private:
    bool startServer();
    QString serverHost() const;
    QString localPath(const QString &path) const;
    QUrl remoteUrl(const QString &path) const;
    // Runs curl with the given arguments; nullopt when it fails.
    std::optional<QByteArray> curl(const QStringList &arguments, const QByteArray &input = {}) const;
    void emptyExternalFolder(const QString &path);

    std::unique_ptr<QProcess> m_process;
    std::unique_ptr<QTemporaryDir> m_root;
    QUrl m_external;
    QString m_listenAddress = QStringLiteral("127.0.0.1");
    QString m_masqueradeAddress;
    quint16 m_port = 0;
    bool m_relayed = false;
    std::unique_ptr<FtpRelay> m_relay;
};
