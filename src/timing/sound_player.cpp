#include "timing/sound_player.h"

#include <QAudioDevice>
#include <QAudioOutput>
#include <QMediaDevices>
#include <QMediaPlayer>
#include <QUrl>
#include <QtConcurrent>

namespace quadlift {

SoundPlayer::SoundPlayer(QObject* parent) : QObject(parent) {
    connect(&reader_, &QFutureWatcher<SoundEnvelopeRead>::finished, this, [this] {
        if (reader_.isCanceled() || reader_.future().resultCount() == 0) return;
        SoundEnvelopeRead read = reader_.result();
        if (!read.problem.isEmpty()) emit problem(read.problem);
        envelope_ = std::move(read.envelope);
        emit envelope_ready();
    });
}

SoundPlayer::~SoundPlayer() {
    stop_->store(true);
    reader_.disconnect(this);
    reader_.waitForFinished();
}

void SoundPlayer::set_file(const QString& path) {
    if (path == file_) return;
    file_ = path;
    failed_ = false;
    envelope_ = {};
    // A read of the file before goes on to its end unseen: its result is let go.
    stop_->store(true);
    stop_ = std::make_shared<std::atomic<bool>>(false);
    if (player_) {
        player_->stop();
        player_->setSource(file_.isEmpty() ? QUrl() : QUrl::fromLocalFile(file_));
    }
    emit envelope_ready();
    if (file_.isEmpty()) return;
    reader_.setFuture(QtConcurrent::run([path, stop = stop_] { return read_sound_envelope(path, stop.get()); }));
}

bool SoundPlayer::ready_to_play() {
    if (file_.isEmpty() || failed_) return false;
    if (!player_) {
        // The toolkit's GStreamer backend crashes where its plugins are missing, as on a bare system;
        // the FFmpeg one plays whatever the waveform was read from. Read at the first player only.
        if (qEnvironmentVariableIsEmpty("QT_MEDIA_BACKEND")) qputenv("QT_MEDIA_BACKEND", "ffmpeg");
        // Without a device the toolkit's player crashes in its own thread when it starts to play.
        if (QMediaDevices::defaultAudioOutput().isNull()) {
            failed_ = true;
            emit problem(QStringLiteral("No sound device: the panels play without the sound."));
            return false;
        }
        player_ = new QMediaPlayer(this);
        output_ = new QAudioOutput(this);
        player_->setAudioOutput(output_);
        connect(player_, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString& text) {
            if (failed_) return;
            failed_ = true;
            emit problem(QStringLiteral("The sound cannot play: %1").arg(text));
        });
        player_->setSource(QUrl::fromLocalFile(file_));
    }
    return !failed_;
}

void SoundPlayer::play_from(std::int64_t microseconds) {
    if (!ready_to_play()) return;
    player_->setPosition(microseconds / 1000);
    player_->play();
}

void SoundPlayer::pause() {
    if (player_) player_->pause();
}

void SoundPlayer::seek(std::int64_t microseconds) {
    if (player_ && !file_.isEmpty()) player_->setPosition(microseconds / 1000);
}

}  // namespace quadlift
