#include "support/scriptedftpserver.h"

#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>

namespace {

// Made once with openssl for this server alone (EC P-256, 127.0.0.1, valid for a century); it
// protects nothing but a test's loopback connection.
const char certificatePem[] =
    "-----BEGIN CERTIFICATE-----\n"
    "MIIBmzCCAUGgAwIBAgIUchFlUa5JvbsnIOVzjxVS4UrVj6swCgYIKoZIzj0EAwIw\n"
    "FDESMBAGA1UEAwwJMTI3LjAuMC4xMCAXDTI2MTIwOTEwMjcwM1oYDzIxMjYxMTE1\n"
    "MTAyNzAzWjAUMRIwEAYDVQQDDAkxMjcuMC4wLjEwWTATBgcqhkjOPQIBBggqhkjO\n"
    "PQMBBwNCAARVYPjCMKR16xTqGYqr6QHfAhCxfP9I+IKSq0g91l1saDlt9q3aFTBI\n"
    "VhtheADtgwUVz48UsJdwhC1sVtMXRj15o28wbTAdBgNVHQ4EFgQUl4TPLK50FsPr\n"
    "aCQRGoBzvF/O5VMwHwYDVR0jBBgwFoAUl4TPLK50FsPraCQRGoBzvF/O5VMwDwYD\n"
    "VR0TAQH/BAUwAwEB/zAaBgNVHREEEzARhwR/AAABgglsb2NhbGhvc3QwCgYIKoZI\n"
    "zj0EAwIDSAAwRQIgU9ruYulkfYJJ4GvDCj1b3LqqtkrkbvhK2hZst2k7n5wCIQDF\n"
    "9Ht6UwFttQq0UvvH8ZEZG/mv/Gt5ehcQFsMQbAFYog==\n"
    "-----END CERTIFICATE-----\n";
const char keyPem[] =
    "-----BEGIN PRIVATE KEY-----\n"
    "MIGHAgEAMBMGByqGSM49AgEGCCqGSM49AwEHBG0wawIBAQQgiha3lxEGMi4Ytxhk\n"
    "8r9hPFcpDpqVbxeIR1wDdEiFDGehRANCAARVYPjCMKR16xTqGYqr6QHfAhCxfP9I\n"
    "+IKSq0g91l1saDlt9q3aFTBIVhtheADtgwUVz48UsJdwhC1sVtMXRj15\n"
    "-----END PRIVATE KEY-----\n";

} // namespace

void ScriptedFtpServer::ControlServer::incomingConnection(qintptr descriptor)
{
    auto *socket = new QSslSocket(this);
    if (socket->setSocketDescriptor(descriptor))
        addPendingConnection(socket);
    else
        delete socket;
}

ScriptedFtpServer::ScriptedFtpServer()
{
    m_control.listen(QHostAddress::LocalHost);
    m_data.listen(QHostAddress::LocalHost);
    QObject::connect(&m_control, &QTcpServer::newConnection, [this] {
        m_client = m_control.nextPendingConnection();
        QObject::connect(m_client, &QTcpSocket::readyRead, [this] { readCommands(); });
        m_client->write(greeting);
    });
    QObject::connect(&m_data, &QTcpServer::newConnection, [this] {
        while (QTcpSocket *socket = m_data.nextPendingConnection()) {
            delete m_dataClient;
            m_dataClient = socket;
        }
        startPendingData();
    });
}

ScriptedFtpServer::~ScriptedFtpServer()
{
    delete m_dataClient;
}

void ScriptedFtpServer::reply(const QByteArray &bytes)
{
    if (m_client)
        m_client->write(bytes);
}

void ScriptedFtpServer::sendData(const QByteArray &data, const QByteArray &finalReply, const QByteArray &preliminary)
{
    m_pending = data;
    m_pendingReply = finalReply;
    m_receiving = false;
    m_endless = false;
    reply(preliminary);
    startPendingData();
}

void ScriptedFtpServer::sendEndlessData(const QByteArray &chunk)
{
    m_pending = chunk;
    m_receiving = false;
    m_endless = true;
    reply("150 Here comes the data\r\n");
    startPendingData();
}

void ScriptedFtpServer::receiveData(const QByteArray &finalReply)
{
    stored.clear();
    m_pending.reset();
    m_pendingReply = finalReply;
    m_receiving = true;
    reply("150 Ok to send data\r\n");
    startPendingData();
}

void ScriptedFtpServer::disconnectClient()
{
    if (m_client)
        m_client->disconnectFromHost();
}

void ScriptedFtpServer::replyAndStartTls(const QByteArray &bytes)
{
    auto *socket = static_cast<QSslSocket *>(m_client);
    reply(bytes);
    socket->flush();
    socket->setLocalCertificate(QSslCertificate(certificatePem));
    socket->setPrivateKey(QSslKey(keyPem, QSsl::Ec));
    socket->startServerEncryption();
}

void ScriptedFtpServer::readCommands()
{
    while (m_client && m_client->canReadLine()) {
        const QByteArray line = m_client->readLine().trimmed();
        received.append(QString::fromUtf8(line));
        const qsizetype blank = line.indexOf(' ');
        const QByteArray verb = (blank < 0 ? line : line.left(blank)).toUpper();
        const QByteArray argument = blank < 0 ? QByteArray() : line.mid(blank + 1);
        if (!onCommand || !onCommand(verb, argument))
            answer(verb, argument);
    }
}

void ScriptedFtpServer::answer(const QByteArray &verb, const QByteArray &)
{
    if (verb == "USER") {
        reply("331 Password required\r\n");
    } else if (verb == "PASS") {
        reply(passwordReply);
    } else if (verb == "FEAT") {
        reply(features);
    } else if (verb == "PWD") {
        reply("257 \"/\" is the current directory\r\n");
    } else if (verb == "TYPE" || verb == "OPTS" || verb == "CWD" || verb == "NOOP") {
        reply("200 OK\r\n");
    } else if (verb == "PASV") {
        const quint16 port = m_data.serverPort();
        reply("227 Entering Passive Mode (" + pasvHost + ',' + QByteArray::number(port >> 8) + ','
            + QByteArray::number(port & 0xff) + ")\r\n");
    } else if (verb == "MLSD" && refuseMlsd) {
        reply("500 MLSD not understood\r\n");
    } else if (verb == "LIST" || verb == "MLSD") {
        sendData(verb == "LIST" ? listLines : mlsdLines);
    } else if (verb == "QUIT") {
        reply("221 Bye\r\n");
        disconnectClient();
    } else {
        reply("502 Not implemented\r\n");
    }
}

void ScriptedFtpServer::startPendingData()
{
    if (!m_dataClient)
        return;
    if (m_receiving) {
        ++m_dataConnections;
        m_receiving = false;
        QTcpSocket *socket = m_dataClient;
        const QByteArray finalReply = m_pendingReply;
        if (receiveLimit >= 0) {
            // A small window, so that the client's bytes wait on its side rather than in ours.
            socket->setSocketOption(QAbstractSocket::ReceiveBufferSizeSocketOption, 64 * 1024);
            socket->setReadBufferSize(receiveLimit);
            QObject::connect(socket, &QTcpSocket::readyRead, [this, socket, finalReply] {
                stored += socket->read(receiveLimit - stored.size());
                if (stored.size() < receiveLimit)
                    return;
                socket->disconnect();
                socket->abort();
                reply(finalReply);
            });
            return;
        }
        QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] { stored += socket->readAll(); });
        QObject::connect(socket, &QTcpSocket::disconnected, [this, socket, finalReply] {
            stored += socket->readAll();
            reply(finalReplyFor ? finalReplyFor(stored) : finalReply);
        });
        return;
    }
    if (!m_pending)
        return;
    ++m_dataConnections;
    if (m_endless) {
        QTcpSocket *socket = m_dataClient;
        const QByteArray chunk = *m_pending;
        m_pending.reset();
        socket->write(chunk);
        QObject::connect(socket, &QTcpSocket::bytesWritten, [socket, chunk] {
            if (socket->bytesToWrite() < chunk.size())
                socket->write(chunk);
        });
        return;
    }
    m_dataClient->write(*m_pending);
    m_dataClient->disconnectFromHost();
    m_pending.reset();
    reply(m_pendingReply);
}
