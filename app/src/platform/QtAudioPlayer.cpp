#include "platform/QtAudioPlayer.h"

#include <QAudioOutput>
#include <QFile>
#include <QMediaPlayer>

namespace zanfolino {

QtAudioPlayer::QtAudioPlayer(QUrl packageRoot, QObject* parent)
    : AudioPlayer(parent), _packageRoot(std::move(packageRoot)) {}

QtAudioPlayer::~QtAudioPlayer() {
    for (auto& sound : _sounds) {
        delete sound.player;
        delete sound.output;
    }
}

AudioPlayer::SoundId QtAudioPlayer::load(const QString& path) {
    const QUrl url = _packageRoot.resolved(QUrl(path));
    // Packaged files are known at once; a missing one never starts a player.
    const QString local =
        url.scheme() == QLatin1String("qrc") ? QLatin1Char(':') + url.path() : url.toLocalFile();
    if (!QFile::exists(local)) {
        return NoSound;
    }
    const SoundId id = _next++;
    Sound sound;
    sound.output = new QAudioOutput();
    sound.output->setVolume(static_cast<float>(_volume));
    sound.player = new QMediaPlayer();
    sound.player->setAudioOutput(sound.output);
    connect(sound.player, &QMediaPlayer::errorOccurred, this,
            [this, id](QMediaPlayer::Error error, const QString&) {
                auto it = _sounds.find(id);
                if (error == QMediaPlayer::NoError || it == _sounds.end() || it->failed) {
                    return;
                }
                it->failed = true;
                emit loadFailed(id);
            });
    sound.player->setSource(url);
    _sounds.insert(id, sound);
    return id;
}

void QtAudioPlayer::release(SoundId sound) {
    const auto it = _sounds.find(sound);
    if (it == _sounds.end()) {
        return;
    }
    it->player->deleteLater();
    it->output->deleteLater();
    _sounds.erase(it);
}

AudioPlayer::ChannelId QtAudioPlayer::play(SoundId sound) {
    const auto it = _sounds.find(sound);
    if (it == _sounds.end() || it->failed) {
        return NoChannel;
    }
    it->player->stop();
    it->player->setPosition(0);
    it->player->play();
    return sound;  // each sound has one player, so its channel is the sound itself
}

void QtAudioPlayer::stop(ChannelId channel) {
    const auto it = _sounds.find(channel);
    if (it != _sounds.end()) {
        it->player->stop();
    }
}

void QtAudioPlayer::setVolume(qreal volume) {
    _volume = volume;
    for (auto& sound : _sounds) {
        sound.output->setVolume(static_cast<float>(volume));
    }
}

void QtAudioPlayer::setAmbientMode() {
    // Desktop audio always mixes with other programs; the phone builds set their audio
    // session category (iOS: ambient) or stream type here.
}

}  // namespace zanfolino
