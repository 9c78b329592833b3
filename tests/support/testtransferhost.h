#pragma once
// A transfer host over a real server and no widget, for the engine tests and the benchmarks. Its
// reconnect is the program's own: a connection controller whose connection bar names the server,
// which keeps a connection that still answers and otherwise logs in anew.

#include "connection/connectioncontroller.h"
#include "core/appservices.h"
#include "session/ftpconnection.h"
#include "session/session.h"
#include "support/ftptestserver.h"
#include "support/testconnectionbar.h"
#include "transfer/transferhost.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>

#include <functional>

class TestTransferHost : public TransferHost {
public:
    // The server may start later: the bar is filled in from it at every reconnect.
    TestTransferHost(const AppServices &services, const FtpTestServer &server)
        : m_services(services)
        , m_server(&server)
    {
    }
    // A server named by ftp://user:pass@host:port/ instead of the test server.
    TestTransferHost(const AppServices &services, const QUrl &server)
        : m_services(services)
        , m_url(server)
    {
    }

    // On: the session's connection is closed before every reconnect, as by a server that ends
    // each session at once, so that every reconnect logs in anew. Off (the default): the
    // controller keeps a connection that still answers.
    void setClosesBeforeReconnect(bool close) { m_closesBeforeReconnect = close; }

    bool ReconnectFtp() override
    {
        ++reconnects;
        fillBar();
        if (m_closesBeforeReconnect)
            m_services.session.closeConnection();
        const bool connected = m_controller.ReconnectFtp();
        noteConnection();
        return connected;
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
    // Every command of every connection the controller made, from the end of its login on.
    QStringList commands;
    std::function<void(const QString &)> onStatus;

private:
    void fillBar()
    {
        const QString host = m_server ? m_server->host() : m_url.host();
        const bool implicitTls
            = m_server ? m_server->tls() == FtpTestServer::Tls::Implicit : m_url.scheme() == QLatin1String("ftps");
        // A bare host takes TLS where the server offers it, as ftpes:// servers do.
        m_bar.addressText = implicitTls ? QStringLiteral("ftps://") + host : host;
        m_bar.portText = QString::number(m_server ? m_server->port() : m_url.port(21));
        m_bar.userText = m_server ? m_server->user() : m_url.userName(QUrl::FullyDecoded);
        m_bar.passwordText = m_server ? m_server->password() : m_url.password(QUrl::FullyDecoded);
        m_bar.passive = true;
    }
    // Counts the session's connection as a login when the controller made it anew, and records
    // its commands.
    void noteConnection()
    {
        FtpConnection *current = m_services.session.connection();
        if (!current || current == m_known)
            return;
        m_known = current;
        ++logins;
        QObject::connect(current, &FtpConnection::commandSent, &m_controller,
            [this](const QString &command) { commands << command; });
    }

    const AppServices &m_services;
    const FtpTestServer *m_server = nullptr;
    QUrl m_url;
    TestConnectionBar m_bar;
    ConnectionController m_controller { m_services, m_bar };
    QPointer<FtpConnection> m_known;
    bool m_closesBeforeReconnect = false;
};
