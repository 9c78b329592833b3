#pragma once
// The one FTP server every FTP test and benchmark talks to: a private pyftpdlib on a free
// loopback port, or the external server named by FERROLINK_TEST_FTP_URL.

#include <QByteArray>
#include <QSslCertificate>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <filesystem>
#include <memory>
#include <optional>

class FtpRelay;
class QProcess;
class QTemporaryDir;

class FtpTestServer
{
public:
    // None: plain FTP. Optional: AUTH TLS offered; Required: without it no login and no transfer.
    // Implicit: TLS from the first byte, as ftps:// servers speak, and required on data too.
    enum class Tls { None, Optional, Required, Implicit };

    FtpTestServer();
    ~FtpTestServer(); // stops the server
    FtpTestServer(const FtpTestServer &) = delete;
    FtpTestServer &operator=(const FtpTestServer &) = delete;

    // Starts pyftpdlib (/usr/bin/python3 tests/support/ftpserver.py) on a free loopback port with a
    // fresh temporary root, user "test"/"test" (all permissions), auth_failed_timeout 0; or, when
    // FERROLINK_TEST_FTP_URL=ftp://user:pass@host:port/ is set, uses that server (its root must be
    // empty and writable) and empties the root again on stop. An ftpes:// URL names a server that
    // requires explicit TLS, ftps:// one of implicit TLS; FERROLINK_TEST_FTP_CAFILE is its
    // certificate and FERROLINK_TEST_FTP_PASV=first-last its passive ports (for the relay).
    // FERROLINK_TEST_FTP_TLS=optional|required gives every local server TLS, all with one
    // certificate. A TLS server's certificate is trusted for the whole test run: it joins Qt's
    // default CA certificates, so the engine accepts it as one the system trusts.
    bool start();
    // Before start(), local server only: the TLS mode, instead of FERROLINK_TEST_FTP_TLS's, with
    // a certificate of the server's own.
    void setTls(Tls tls) { m_requestedTls = tls; }
    // Before start(), local server only: false gives the server a certificate of its own that
    // stays out of the CA list, so the engine must ask.
    void setCertificateTrusted(bool trusted) { m_certificateTrusted = trusted; }
    Tls tls() const { return m_tls; }
    // Local TLS server only: how each TLS handshake on a control connection went so far, in
    // order, "full" or "resumed" (an earlier connection's session); nullopt where the fixture
    // cannot see it (no TLS, an external server).
    std::optional<QStringList> controlHandshakes() const;
    bool isTls() const { return m_tls != Tls::None; }
    QSslCertificate certificate() const { return m_certificate; }
    // Local TLS server only: restarts it on the same port and root with a new certificate, which
    // is trusted like the first. Connections under way end.
    bool replaceCertificate();
    // Before start(), local server only: listen on another loopback address ("::1"), or announce
    // another address in PASV replies, as a server behind NAT does ("10.1.2.3", "0.0.0.0").
    void setListenAddress(const QString &address) { m_listenAddress = address; }
    void setMasqueradeAddress(const QString &address) { m_masqueradeAddress = address; }
    // Before start(), local server only: no MLSD, and LIST times on the server's own clock (its
    // TZ, inherited from the test), as many servers list.
    void setListOnly(bool listOnly) { m_listOnly = listOnly; }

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
    // A symbolic link at path (relative to the root) to target, as given ("../real", "."). Made
    // on the local root, or on an external server's when FERROLINK_TEST_FTP_ROOT names that
    // folder; false otherwise (FTP cannot make links).
    bool makeLink(const QString &path, const QString &target);
    bool canMakeLinks() const { return !isExternal() || !m_externalRoot.isEmpty(); }
    // Where a path relative to the root (raw bytes: a Latin-1 "caf\xe9.txt" as an old server
    // keeps it) lies in this machine's file system, for names no QString path can spell; nullopt
    // where the root cannot be reached (see canMakeLinks()).
    std::optional<std::filesystem::path> fileSystemPath(const QByteArray &path) const;

    QString rootPath() const; // local root folder; empty for an external server
    // Kills the server the fixture started and empties an external one's root. Tests of a server
    // that goes away use relay()->goAway() instead, which works with every server.
    void stop();

private:
    bool startServer();
    bool startExternal(const QString &url);
    // Starts pyftpdlib on port (0: a free one) and reads back its port and passive ports.
    bool launchLocal(quint16 port);
    // A certificate of this server's own, trusted unless the test says otherwise.
    bool makeOwnCertificate();
    QString serverHost() const;
    // Beside the root, out of the clients' sight: the local TLS server's control handshakes.
    QString handshakeLogPath() const;
    QString localPath(const QString &path) const;
    QUrl remoteUrl(const QString &path) const;
    // Runs curl with the given arguments; nullopt when it fails.
    std::optional<QByteArray> curl(const QStringList &arguments, const QByteArray &input = {}) const;
    void emptyExternalFolder(const QString &path);

    std::unique_ptr<QProcess> m_process;
    std::unique_ptr<QTemporaryDir> m_root;
    std::unique_ptr<QTemporaryDir> m_certificateFolder; // of the server's own certificate
    QString m_certificateFolderPath; // where its cert.pem and key.pem are
    QUrl m_external;
    QString m_externalRoot; // FERROLINK_TEST_FTP_ROOT: the external server's root on this machine
    QString m_caFile; // an external TLS server's certificate, for curl
    std::optional<Tls> m_requestedTls;
    Tls m_tls = Tls::None;
    bool m_certificateTrusted = true;
    QSslCertificate m_certificate;
    quint16 m_passiveFirst = 0; // the server's passive ports, 0 when unknown
    quint16 m_passiveLast = 0;
    QString m_listenAddress = QStringLiteral("127.0.0.1");
    QString m_masqueradeAddress;
    quint16 m_port = 0;
    bool m_relayed = false;
    bool m_listOnly = false;
    std::unique_ptr<FtpRelay> m_relay;
};
