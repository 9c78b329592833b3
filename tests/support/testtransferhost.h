#pragma once
// A transfer host over a real server and no widget, for the engine tests and the benchmarks. Its
// reconnect makes a real new connection; asked to, it keeps a connection that still answers and
// only sends it back to "/", where a fresh one would start.

#include "session/ftpconnection.h"
#include "session/session.h"
#include "support/ftptestserver.h"
#include "transfer/transferhost.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>

class TestTransferHost : public TransferHost {
public:
    TestTransferHost(Session &session, FtpTestServer &server)
        : m_session(session)
        , m_server(&server)
    {
    }
    // A server named by ftp://user:pass@host:port/ instead of the test server.
    TestTransferHost(Session &session, const QUrl &server)
        : m_session(session)
        , m_url(server)
    {
    }

    // Off (the default): every reconnect logs in anew. On: a connected connection that is not busy
    // stays when it can go back to "/"; only then is a new one made.
    void setKeepsConnection(bool keep) { m_keepsConnection = keep; }

    bool ReconnectFtp() override
    {
        ++reconnects;
        FtpConnection *current = m_session.connection();
        if (m_keepsConnection && current && current->isConnected() && !current->isBusy()
            && current->setCurrentDirectory(QStringLiteral("/")))
            return true;
        ++logins;
        // Made by the session, so it shares the run's certificate trust as the program's do.
        std::unique_ptr<FtpConnection> connection = m_session.createConnection();
        QObject::connect(connection.get(), &FtpConnection::commandSent, [this](const QString &c) { commands << c; });
        if (!connection->connectToHost(host(), port(), user(), password(), true)
            || !connection->setCurrentDirectory(QStringLiteral("/"))) {
            m_session.closeConnection();
            return false;
        }
        m_session.setConnection(std::move(connection));
        return true;
    }
    void setConnectionWatchEnabled(bool enabled) override { watchCalls.append(enabled); }
    void refreshServerList() override { ++serverRefreshes; }
    void showLocalFolder(const QString &folder) override { shownFolders.append(folder); }
    void showStatus(const QString &text) override
    {
        statusTexts.append(text);
        if (onStatus)
            onStatus(text);
    }

    int reconnects = 0;
    int logins = 0; // the reconnects that made a new connection
    int serverRefreshes = 0;
    QList<bool> watchCalls;
    QStringList shownFolders;
    QStringList statusTexts;
    QStringList commands; // every command of every connection the host made
    std::function<void(const QString &)> onStatus;

private:
    QString host() const { return m_server ? m_server->host() : m_url.host(); }
    quint16 port() const { return m_server ? m_server->port() : quint16(m_url.port(21)); }
    QString user() const { return m_server ? m_server->user() : m_url.userName(QUrl::FullyDecoded); }
    QString password() const { return m_server ? m_server->password() : m_url.password(QUrl::FullyDecoded); }

    Session &m_session;
    FtpTestServer *m_server = nullptr;
    QUrl m_url;
    bool m_keepsConnection = false;
};
