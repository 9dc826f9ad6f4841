#include "media/SoundManager.h"

#include "platform/Platform.h"
#include "platform/SingleInstance.h"

namespace zanfolino {

SoundManager& SoundManager::instance() {
    return SingleInstance<SoundManager>::get();
}

void SoundManager::init() {
    if (!_sounds.isEmpty()) {
        return;
    }
    const QList<QPair<QString, QString>> effects = {
        {WON, QStringLiteral("won.mp3")},     {LOST, QStringLiteral("lost.mp3")},
        {BACK, QStringLiteral("back.mp3")},   {GAME, QStringLiteral("game.mp3")},
        {WRONG, QStringLiteral("wrong.mp3")}, {CORRECT, QStringLiteral("correct.mp3")},
    };
    for (const auto& [id, file] : effects) {
        auto* sound = new SoundObject(this);
        sound->setId(id);
        sound->setFileName(QStringLiteral("sounds/") + file);
        _sounds.insert(id, sound);
    }
    if (AudioPlayer* audio = Platform::current().audio) {
        audio->setAmbientMode();
    }
    mute(true);
    play(BACK);  // one silent first playback while muted
}

void SoundManager::play(const QString& id) {
    if (!_enabled) {
        return;
    }
    if (_active) {
        _active->stop();
    }
    _active = _sounds.value(id);  // an unknown effect plays nothing, but still ends the last
    if (_active) {
        _active->play();
    }
}

void SoundManager::mute(bool muted) {
    if (AudioPlayer* audio = Platform::current().audio) {
        audio->setVolume(muted ? 0 : 1);
    }
}

}  // namespace zanfolino
