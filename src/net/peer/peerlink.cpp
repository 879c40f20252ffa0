/*
 * Runs the single game connection. Socket reads land in onReadyRead, which appends them to
 * pending_. parseInput then takes frames, abort notices and unterminated message stretches from
 * the front of pending_, turning each into a Unit in units_. deliver and dispatch later emit the
 * signals from the event loop; after the handshake they wait for startDelivery. restRoom_ and
 * restSince_ carry from one stretch into the next read so a message the network cut can be
 * continued. flushTimer_ and flushing_ force a held stretch to be taken as it stands. close resets
 * all connection state, while dropSocket ends only the socket.
 */
#include "peerlink.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>

namespace talvern {

namespace {

constexpr QByteArrayView kAbort = "abort";
constexpr QByteArrayView kHelloHead = "fyn";
constexpr QByteArrayView kWelcomeHead = "connect2";
// Shortest input taken as a hello or welcome; anything shorter waits for more.
constexpr qsizetype kHelloMin = 15;
constexpr qsizetype kWelcomeMin = 9;

// True when text may still become something that begins with head.
bool mayBecome(QByteArrayView text, QByteArrayView head) {
    // Compares only the common prefix: text "ab" against head "abort" is true, "abx" is false, and
    // text longer than head must start with all of head.
    const qsizetype n = std::min(text.size(), head.size());
    return text.first(n) == head.first(n);
}

} // namespace

PeerLink::PeerLink(QObject* parent)
    : QObject(parent), welcomeTimer_(new QTimer(this)), flushTimer_(new QTimer(this)) {
    welcomeTimer_->setSingleShot(true);
    connect(welcomeTimer_, &QTimer::timeout, this, &PeerLink::onWelcomeTimeout);
    flushTimer_->setSingleShot(true);
    connect(flushTimer_, &QTimer::timeout, this, &PeerLink::onFlush);
}

PeerLink::~PeerLink() {
    close();
}

void PeerLink::setOwnName(const QString& name) {
    // A longer name is cut, not refused.
    ownName_ = name.left(peer::kNameMax);
}

void PeerLink::setDiagonal(bool on) {
    diagonal_ = on;
}

void PeerLink::setWorldTournament(bool on, int ownRating) {
    worldTournament_ = on;
    ownRating_ = ownRating;
}

void PeerLink::setWelcomeTimeoutMs(int ms) {
    welcomeTimeoutMs_ = ms;
}

bool PeerLink::listen(quint16 port, QString* error) {
    // Any earlier role, socket and queued units are dropped first.
    close();
    server_ = new QTcpServer(this);
    connect(server_, &QTcpServer::newConnection, this, &PeerLink::onNewConnection);
    if (!server_->listen(QHostAddress::Any, port)) {
        if (error)
            *error = server_->errorString();
        delete server_;
        server_ = nullptr;
        return false;
    }
    role_ = Role::Server;
    return true;
}

quint16 PeerLink::serverPort() const {
    return server_ ? server_->serverPort() : 0;
}

void PeerLink::connectTo(const QString& address, quint16 port) {
    close();
    role_ = Role::Client;
    QHostAddress host;
    // Only literal IPv4 addresses are accepted, not host names. A bad address becomes a Closed
    // unit, which connectionEnded turns into connectFailed for a client.
    if (!host.setAddress(address) || host.protocol() != QAbstractSocket::IPv4Protocol) {
        queue(Unit::of(Unit::Closed));
        return;
    }
    auto* socket = new QTcpSocket(this);
    adopt(socket);
    connect(socket, &QTcpSocket::connected, this, &PeerLink::onConnected);
    // This first run of the timer covers the connection attempt; onConnected restarts it for the
    // welcome.
    welcomeTimer_->start(welcomeTimeoutMs_);
    socket->connectToHost(host, port);
}

void PeerLink::close() {
    welcomeTimer_->stop();
    dropSocket(true);
    if (server_) {
        // Disconnected before closing so no further newConnection reaches this object.
        server_->disconnect(this);
        server_->close();
        server_->deleteLater();
        server_ = nullptr;
    }
    units_.clear();
    queuedBytes_ = 0;
    role_ = Role::None;
    // deliveryScheduled_ stays as it is: a deliver call already queued still runs and finds units_
    // empty.
    handshakeDone_ = greeted_ = inputOver_ = ended_ = delivering_ = false;
    peerName_ = QStringLiteral("Unknown");
    peerRating_.reset();
    peerDiagonal_ = true;
}

void PeerLink::startDelivery() {
    delivering_ = true;
    if (!units_.empty())
        scheduleDelivery();
}

void PeerLink::refuse(const QString& why) {
    // Nothing happens without a socket or once the end was signalled.
    if (!socket_ || ended_)
        return;
    // Input already queued is discarded, so the Fail unit is the next and last one delivered.
    dropSocket(false);
    units_.clear();
    queuedBytes_ = 0;
    queue(Unit::of(Unit::Fail, why));
}

void PeerLink::adopt(QTcpSocket* socket) {
    socket->setParent(this);
    socket_ = socket;
    pending_.clear();
    greeted_ = inputOver_ = false;
    restRoom_ = 0;
    // Qt reads no more than this from the system; the rest waits in the kernel.
    socket->setReadBufferSize(kMaxInput);
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(socket, &QTcpSocket::readyRead, this, &PeerLink::onReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, &PeerLink::onDisconnected);
    connect(socket, &QTcpSocket::errorOccurred, this, &PeerLink::onDisconnected);
}

// graceful: what was written still goes out before the connection closes.
void PeerLink::dropSocket(bool graceful) {
    pending_.clear();
    // Setting inputOver_ makes onReadyRead and parseInput stop at once, even inside a parse that
    // called this.
    inputOver_ = true;
    flushTimer_->stop();
    restRoom_ = 0;
    if (!socket_)
        return;
    QTcpSocket* socket = socket_;
    socket_ = nullptr;
    // Disconnecting first keeps the signals raised by abort or disconnectFromHost from reaching
    // onDisconnected.
    socket->disconnect(this);
    if (graceful && socket->state() == QAbstractSocket::ConnectedState) {
        socket->flush();
        socket->disconnectFromHost();
    } else {
        socket->abort();
    }
    // Deleted later, since this may run inside one of the socket's own signals.
    socket->deleteLater();
}

void PeerLink::onNewConnection() {
    // Loops because several connections may be pending for one signal.
    while (server_ && server_->hasPendingConnections()) {
        QTcpSocket* socket = server_->nextPendingConnection();
        if (socket_ || handshakeDone_) {
            // Exactly one peer: a further connection is closed unread.
            socket->abort();
            socket->deleteLater();
            continue;
        }
        adopt(socket);
    }
}

void PeerLink::onConnected() {
    // Restarts the wait, so the welcome must now arrive within welcomeTimeoutMs_ of the accepted
    // connection.
    welcomeTimer_->start(welcomeTimeoutMs_);
    if (socket_)
        socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // The client sends its hello once connected; a rating is included only in the world
    // tournament.
    if (!greeted_)
        send(peer::helloMessage(ownName_,
                                worldTournament_ ? std::optional(ownRating_) : std::nullopt));
}

void PeerLink::onReadyRead() {
    if (!socket_ || inputOver_)
        return;
    const QByteArray read = socket_->read(kMaxInput);
    // Counts what is already held (pending and queued) plus this read. For example, 4000 bytes
    // held plus a 96-byte read reaches kMaxInput (4096) and breaks the connection.
    const int held = bufferedBytes() + int(read.size());
    peakBuffered_ = std::max(peakBuffered_, held);
    if (held >= kMaxInput) {
        broken(QStringLiteral("too much input"));
        return;
    }
    pending_ += read;
    parseInput();
}

void PeerLink::onDisconnected() {
    if (!socket_)
        return;
    // Data that arrived with the close is parsed first, so nothing sent before the end is lost.
    if (socket_->bytesAvailable() > 0)
        onReadyRead();
    if (socket_ && !pending_.isEmpty())
        onFlush(); // nothing more comes: a held stretch is taken as it stands
    // The parsing above may already have dropped the socket and queued its own unit.
    if (!socket_)
        return;
    if (role_ == Role::Server && !greeted_) {
        // Left before its hello: the server listens on for its one peer.
        dropSocket(false);
        units_.clear();
        queuedBytes_ = 0;
        return;
    }
    dropSocket(false);
    queue(Unit::of(Unit::Closed));
}

void PeerLink::onWelcomeTimeout() {
    // Only a client still waiting for its welcome gives up.
    if (role_ == Role::Client && !handshakeDone_ && !greeted_)
        giveUp();
}

// ---- Reading: what arrived becomes units, in order ----

void PeerLink::parseInput() {
    // Stops when parseOne needs more input, or when a step ended the input.
    while (!inputOver_ && !pending_.isEmpty() && parseOne()) {
    }
}

// Takes one message or frame from the front of the input; false when it
// needs more input or the input is over.
bool PeerLink::parseOne() {
    // Once the rest window has passed, the carried room is dropped, and input must begin a new
    // message.
    if (!restOpen())
        restRoom_ = 0;
    // The first byte picks the kind: 'h' a frame, 's' chat, 'a' abort, 'f' a hello (server only),
    // 'c' a welcome (client only). Anything else can only be the rest of the last message.
    switch (pending_.front()) {
    case 'h':
        return takeFrame();
    case 's':
        return takeStretch(Head::Chat);
    case 'a':
        // While rest room is open, an 'a' that cannot become "abort" is taken as more text of the
        // last message.
        if (restRoom_ == 0 || mayBecome(pending_, kAbort))
            return takeAbort();
        return takeRest();
    case 'f':
        if (role_ == Role::Server && (restRoom_ == 0 || mayBecome(pending_, kHelloHead)))
            return takeStretch(Head::Hello);
        break;
    case 'c':
        if (role_ == Role::Client && (restRoom_ == 0 || mayBecome(pending_, kWelcomeHead)))
            return takeStretch(Head::Welcome);
        break;
    default:
        break;
    }
    // A byte that begins nothing in this role is accepted only as a continuation.
    if (restRoom_ > 0)
        return takeRest();
    broken(QStringLiteral("unexpected input"));
    return false;
}

bool PeerLink::takeFrame() {
    // A partial frame waits for more input. If it might instead be the rest of a message, it waits
    // at most kFrameHoldMs; when flushing, or when it cannot begin a frame, it is taken as rest.
    if (pending_.size() < peer::kFrameLength) {
        if (restRoom_ > 0 && (flushing_ || !peer::mayBeFrameStart(pending_)))
            return takeRest();
        if (restRoom_ > 0 && !flushTimer_->isActive())
            flushTimer_->start(kFrameHoldMs);
        return false;
    }
    const std::optional<peer::Frame> frame = peer::parseFrame(pending_.first(peer::kFrameLength));
    // While rest room is open, frame-sized bytes that do not parse are taken as message text.
    if (!frame && restRoom_ > 0)
        return takeRest();
    // A valid frame that comes before the hello or welcome is refused as well.
    if (!frame || !greeted_) {
        broken(QStringLiteral("bad frame"));
        return false;
    }
    // A frame ends any continuation of the previous message.
    restRoom_ = 0;
    pending_.remove(0, peer::kFrameLength);
    Unit unit = Unit::of(Unit::Frame, {}, peer::kFrameLength);
    unit.frame = *frame;
    queue(std::move(unit));
    return true;
}

bool PeerLink::takeAbort() {
    if (!mayBecome(pending_, kAbort)) {
        broken(QStringLiteral("unexpected input"));
        return false;
    }
    // A partial "abort" waits for the rest.
    if (pending_.size() < kAbort.size())
        return false;
    restRoom_ = 0;
    pending_.remove(0, kAbort.size());
    if (role_ == Role::Server)
        return true; // the server ignores it
    // A client ends the connection gracefully, and returning false stops the parse.
    dropSocket(true);
    queue(Unit::of(Unit::Closed));
    return false;
}

bool PeerLink::takeRest() {
    return takeStretch(restIsChat_ ? Head::RestOfChat : Head::RestOfHead);
}

peer::HeadRule PeerLink::headRule(Head head) const {
    peer::HeadRule rule;
    rule.worldTournament = worldTournament_;
    switch (head) {
    // Chat keeps the default limits; only the tournament flag is set.
    case Head::Chat:
        break;
    case Head::Hello:
        rule = {kHelloMin, peer::kHelloMax, &peer::isHello, worldTournament_};
        break;
    case Head::Welcome:
        rule = {kWelcomeMin, peer::kWelcomeMax, &peer::isWelcome, worldTournament_};
        break;
    case Head::RestOfChat:
    case Head::RestOfHead:
        // A continuation may be anything from one byte up to the room left in the cut message.
        rule.min = 1;
        rule.max = restRoom_;
        break;
    }
    return rule;
}

// Where a frame may begin at the end of the input (at or after from): -1
// when nowhere.
qsizetype PeerLink::frameTail(qsizetype from) const {
    // Starts no earlier than size - kFrameLength + 1, so only positions with less than a whole
    // frame after them are tried.
    for (qsizetype p = std::max<qsizetype>(from, pending_.size() - peer::kFrameLength + 1);
         p < pending_.size(); ++p)
        if (peer::mayBeFrameStart(QByteArrayView(pending_).sliced(p)))
            return p;
    return -1;
}

// A stretch runs up to the first whole frame after it or to the end of the
// input. One that the input ended may not be whole yet: a hello or welcome
// waits for the input to settle; when its end may begin a frame, it is cut
// before that frame if only so it is a message, else it waits for the rest
// of the frame.
bool PeerLink::takeStretch(Head head) {
    const peer::HeadRule rule = headRule(head);
    if (head == Head::Hello || head == Head::Welcome) {
        if (!mayBecome(pending_, head == Head::Hello ? kHelloHead : kWelcomeHead)) {
            broken(QStringLiteral("unexpected input"));
            return false;
        }
        if (pending_.size() < rule.min)
            return false;
    }
    // The search for the next frame never starts before byte 2 or before rule.min, so the
    // stretch's own opening bytes are not read as a frame.
    const qsizetype from = std::max<qsizetype>(rule.min, 2);
    qsizetype end = peer::frameAfter(pending_, from);
    const bool byFrame = end >= 0;
    if (!byFrame) {
        end = pending_.size();
        // Without flushing, a hello or welcome with no frame after it always waits. Each new read
        // restarts the kSettleMs timer, so it is taken only once the input goes quiet.
        if (!flushing_ && (head == Head::Hello || head == Head::Welcome)) {
            flushTimer_->start(kSettleMs);
            return false;
        }
        const qsizetype tail = frameTail(from);
        if (tail >= 0) {
            // The stretch is cut before the possible frame only when the whole input does not cut
            // as a message but the part before the tail does. Otherwise it waits up to
            // kFrameHoldMs for the rest of the frame.
            if (!peer::cutStretch(pending_, rule) &&
                peer::cutStretch(QByteArrayView(pending_).first(tail), rule)) {
                end = tail;
            } else if (!flushing_) {
                if (!flushTimer_->isActive())
                    flushTimer_->start(kFrameHoldMs);
                return false;
            }
        }
    }
    // Taking a stretch ends any hold.
    flushTimer_->stop();
    const QByteArrayView stretch = QByteArrayView(pending_).first(end);
    const std::optional<peer::StretchCut> cut = peer::cutStretch(stretch, rule);
    if (!cut && head == Head::Hello) {
        // Not a hello of this game or version: ignored, the client waits.
        pending_.remove(0, end);
        restRoom_ = 0;
        return true;
    }
    if (!cut) {
        broken(head == Head::Welcome ? QStringLiteral("bad welcome") : QStringLiteral("bad chat"));
        return false;
    }
    queueStretch(head, stretch, *cut);
    // Only a stretch that the input ended can have its last message continued; one that a frame
    // ended cannot.
    noteRest(head, rule, *cut, !byFrame);
    // Removed only after queueing, since stretch is a view into pending_.
    pending_.remove(0, end);
    return true;
}

// After a stretch that no whole frame ended, the next read may hold the
// rest of its last message.
bool PeerLink::restOpen() const {
    return restRoom_ > 0 && restSince_.isValid() && restSince_.elapsed() < kRestWindowMs;
}

void PeerLink::noteRest(Head head, const peer::HeadRule& rule, const peer::StretchCut& cut,
                        bool open) {
    restRoom_ = 0;
    if (!open)
        return;
    restSince_.start();
    // When chat lines followed, the room is what the last line may still hold. For example, a last
    // line from offset 40 to 70 leaves kChatMessageMax - 30.
    if (!cut.lineEnds.isEmpty()) {
        const qsizetype lastStart =
            cut.lineEnds.size() > 1 ? cut.lineEnds[cut.lineEnds.size() - 2] : cut.headEnd;
        restRoom_ = peer::kChatMessageMax - (cut.lineEnds.back() - lastStart);
        restIsChat_ = true;
    } else if (cut.headEnd > 0) {
        restRoom_ = rule.max - cut.headEnd;
        restIsChat_ = head == Head::RestOfChat;
    }
}

void PeerLink::queueStretch(Head head, QByteArrayView stretch, const peer::StretchCut& cut) {
    const QByteArrayView text = stretch.first(cut.headEnd);
    // The head text's size counts toward queuedBytes_ until delivery.
    if (head == Head::Hello) {
        const std::optional<peer::Hello> hello = peer::parseHello(text, worldTournament_);
        greeted_ = true;
        Unit unit = Unit::of(Unit::Hello, hello->name, int(text.size()));
        unit.rating = hello->rating;
        queue(std::move(unit));
    } else if (head == Head::Welcome && !greeted_) {
        const std::optional<peer::Welcome> welcome = peer::parseWelcome(text);
        greeted_ = true;
        Unit unit = Unit::of(Unit::Welcome, welcome->name, int(text.size()));
        unit.diagonal = welcome->diagonal;
        queue(std::move(unit));
    } else if (head == Head::RestOfChat) {
        const QString line = peer::chatText(text);
        if (!line.isEmpty())
            queue(Unit::of(Unit::Chat, line, int(text.size())));
    }
    qsizetype start = cut.headEnd;
    for (qsizetype end : cut.lineEnds) {
        // Skips the byte at start and takes the text up to the next line end.
        const QString line = peer::chatText(stretch.sliced(start + 1, end - start - 1));
        if (!line.isEmpty())
            queue(Unit::of(Unit::Chat, line, int(end - start)));
        start = end;
    }
}

void PeerLink::onFlush() {
    // While flushing_ is set, takeStretch and takeFrame take what is there instead of waiting.
    flushing_ = true;
    parseInput();
    flushing_ = false;
}

// Input a well-behaved peer never sends. Before its hello the server's
// connection is simply dropped and the server listens on.
void PeerLink::broken(const QString& why) {
    // A server connection that never sent its hello is dropped without any unit, so the server
    // keeps listening.
    const bool silent = role_ == Role::Server && !greeted_;
    dropSocket(false);
    if (silent) {
        units_.clear();
        queuedBytes_ = 0;
        return;
    }
    queue(Unit::of(Unit::Fail, why));
}

// ---- Delivery: from the event loop, one unit at a time ----

void PeerLink::queue(Unit unit) {
    queuedBytes_ += unit.bytes;
    units_.push_back(std::move(unit));
    scheduleDelivery();
}

void PeerLink::scheduleDelivery() {
    // At most one deliver call is queued at a time.
    if (deliveryScheduled_)
        return;
    deliveryScheduled_ = true;
    QMetaObject::invokeMethod(this, &PeerLink::deliver, Qt::QueuedConnection);
}

// A receiver may run a nested event loop (a modal question); a delivery that
// starts there goes on with the next units, so the order stays.
void PeerLink::deliver() {
    // Cleared first, so a unit queued during dispatch, even in a nested loop, schedules another
    // deliver.
    deliveryScheduled_ = false;
    // A receiver may delete this object from a signal; the guard ends the loop then.
    QPointer<PeerLink> guard(this);
    // Before the handshake units flow freely; after it they stay queued until startDelivery sets
    // delivering_.
    while (guard && !units_.empty() && (delivering_ || !handshakeDone_)) {
        const Unit unit = std::move(units_.front());
        units_.pop_front();
        queuedBytes_ -= unit.bytes;
        dispatch(unit);
    }
}

void PeerLink::dispatch(const Unit& unit) {
    switch (unit.kind) {
    case Unit::Frame:
        // Frames before the handshake and anything after the end are dropped.
        if (handshakeDone_ && !ended_)
            Q_EMIT frameReceived(unit.frame);
        break;
    case Unit::Chat:
        if (!ended_)
            Q_EMIT chatReceived(unit.text);
        break;
    case Unit::Hello:
        // A hello that arrives after the socket is gone is not answered.
        if (!socket_)
            break;
        // Each valid hello is answered; the game starts with the first.
        send(peer::welcomeMessage(ownName_, diagonal_));
        peerName_ = unit.text;
        peerRating_ = unit.rating;
        if (!handshakeDone_) {
            handshakeDone_ = true;
            Q_EMIT handshakeCompleted();
        }
        break;
    case Unit::Welcome:
        // Only the first welcome completes the handshake; later ones are ignored.
        if (handshakeDone_ || ended_)
            break;
        welcomeTimer_->stop();
        handshakeDone_ = true;
        peerName_ = unit.text;
        peerDiagonal_ = unit.diagonal;
        Q_EMIT handshakeCompleted();
        break;
    case Unit::Fail: {
        QPointer<PeerLink> guard(this);
        // protocolError follows only a completed handshake. Before it, connectionEnded alone
        // decides and gives a client connectFailed.
        if (handshakeDone_ && !ended_)
            Q_EMIT protocolError(unit.text);
        if (guard)
            connectionEnded();
        break;
    }
    case Unit::Closed:
        connectionEnded();
        break;
    }
}

void PeerLink::connectionEnded() {
    // Signals the end at most once: peerLost after the handshake, connectFailed for a client
    // before it, and nothing for a server before it.
    if (ended_)
        return;
    if (handshakeDone_) {
        ended_ = true;
        Q_EMIT peerLost();
        return;
    }
    if (role_ == Role::Client)
        giveUp();
}

void PeerLink::giveUp() {
    if (ended_)
        return;
    // Set first so nothing done below can signal a second time.
    ended_ = true;
    welcomeTimer_->stop();
    dropSocket(false);
    units_.clear();
    queuedBytes_ = 0;
    Q_EMIT connectFailed();
}

// ---- Writing ----

void PeerLink::send(const QByteArray& bytes) {
    // Writes are dropped while not connected.
    if (socket_ && socket_->state() == QAbstractSocket::ConnectedState)
        socket_->write(bytes);
}

void PeerLink::sendMove(Cell from, Cell to) {
    send(peer::moveFrame(from, to));
}
void PeerLink::sendEndChain() {
    send(peer::endChainFrame());
}
void PeerLink::sendClock(int ms) {
    send(peer::clockFrame(ms));
}
void PeerLink::sendResign() {
    send(peer::resignFrame());
}
void PeerLink::sendTimeOut() {
    send(peer::timeOutFrame());
}
void PeerLink::sendDrawOffer() {
    send(peer::drawOfferFrame());
}
void PeerLink::sendDrawAnswer(bool accepted) {
    send(accepted ? peer::drawAcceptFrame() : peer::drawRefuseFrame());
}
void PeerLink::sendChat(const QString& text) {
    const QByteArray message = peer::chatMessage(text);
    // A message of at most one byte is not sent.
    if (message.size() > 1)
        send(message);
}

} // namespace talvern
