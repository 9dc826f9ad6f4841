#pragma once

#include <QtQml/qqml.h>
#include <QObject>
#include <QString>

namespace zanfolino {

// A player as the app's lists show one: duel opponents, highscore rows, challenges, and the
// signed-in player's own mirror in User.
class Player : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the record and the lists")
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    // The avatar id as text: the name of the picture in the avatar cache.
    Q_PROPERTY(QString avatar READ avatar WRITE setAvatar NOTIFY avatarChanged)
    Q_PROPERTY(quint32 id READ id WRITE setId NOTIFY idChanged)
    Q_PROPERTY(qint32 score READ score WRITE setScore NOTIFY scoreChanged)
    Q_PROPERTY(qint32 rank READ rank WRITE setRank NOTIFY rankChanged)
    Q_PROPERTY(bool friend READ isFriend WRITE setFriend NOTIFY friendChanged)
    // A computer player of the service: the lists and the duel show a mark beside its name.
    Q_PROPERTY(bool bot READ isBot WRITE setBot NOTIFY botChanged)
    // The name as the lists and the duel show it: a computer player's with its mark.
    Q_PROPERTY(QString shownName READ shownName NOTIFY shownNameChanged)

public:
    // The highest score a player can show; higher values are stored as this.
    static constexpr qint32 MAX_SCORE = 9999999;
    // The mark beside a computer player's name ("⚙", kept on the name's line).
    static inline const QString BOT_MARK = QStringLiteral(u"\u00a0\u2699");
    static QString shownName(const QString& name, bool bot) { return bot ? name + BOT_MARK : name; }

    explicit Player(QObject* parent = nullptr);

    QString name() const { return _name; }
    void setName(const QString& name);
    QString avatar() const { return _avatar; }
    void setAvatar(const QString& avatar);
    quint32 id() const { return _playerId; }
    void setId(quint32 id);
    qint32 score() const { return _score; }
    void setScore(qint32 score);
    qint32 rank() const { return _rank; }
    void setRank(qint32 rank);
    bool isFriend() const { return _friend; }
    void setFriend(bool isFriend);
    bool isBot() const { return _bot; }
    void setBot(bool bot);
    QString shownName() const { return shownName(_name, _bot); }

signals:
    void nameChanged();
    void avatarChanged();
    void idChanged();
    void scoreChanged();
    void rankChanged();
    void friendChanged();
    void botChanged();
    void shownNameChanged();

private:
    QString _name;
    QString _avatar;
    quint32 _playerId = 0;
    qint32 _score = 0;
    qint32 _rank = 0;
    bool _friend = false;
    bool _bot = false;
};

}  // namespace zanfolino
