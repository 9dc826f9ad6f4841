#include "media/SoundObject.h"

#include "platform/Platform.h"
#include "platform/PropertyChange.h"

namespace zanfolino {

namespace {
AudioPlayer* player() {
    return Platform::current().audio;
}
}  // namespace

SoundObject::SoundObject(QObject* parent) : QObject(parent) {}

SoundObject::~SoundObject() {
    release();
}

void SoundObject::setId(const QString& id) {
    assignChanged(_id, id, [this] { emit idChanged(); });
}

void SoundObject::setFileName(const QString& fileName) {
    if (_fileName == fileName) {
        return;
    }
    _fileName = fileName;
    release();
    if (AudioPlayer* audio = player()) {
        _sound = audio->load(fileName);
        if (_sound != AudioPlayer::NoSound) {
            connect(audio, &AudioPlayer::loadFailed, this, [this](AudioPlayer::SoundId sound) {
                if (sound == _sound) {
                    _sound = AudioPlayer::NoSound;
                    _channel = AudioPlayer::NoChannel;
                }
            });
        }
    }
    emit fileNameChanged();
}

void SoundObject::play() {
    AudioPlayer* audio = player();
    if (audio == nullptr || _sound == AudioPlayer::NoSound) {
        return;
    }
    _channel = audio->play(_sound);
}

void SoundObject::stop() {
    AudioPlayer* audio = player();
    if (audio != nullptr && _channel != AudioPlayer::NoChannel) {
        audio->stop(_channel);
    }
}

void SoundObject::release() {
    AudioPlayer* audio = player();
    if (audio != nullptr) {
        disconnect(audio, &AudioPlayer::loadFailed, this, nullptr);
        if (_sound != AudioPlayer::NoSound) {
            audio->release(_sound);
        }
    }
    _sound = AudioPlayer::NoSound;
    _channel = AudioPlayer::NoChannel;
}

}  // namespace zanfolino
