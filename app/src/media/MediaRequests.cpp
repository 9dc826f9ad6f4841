#include "media/MediaRequests.h"

#include "media/ImageLists.h"
#include "net/WebserviceConnector.h"
#include "platform/SingleInstance.h"

namespace zanfolino {

namespace {
ImageLists readImageLists(const AnswerReader& answer) {
    const AnswerReader& lists = answer.object();
    const auto list = [&lists](const char* key) {
        return lists.optional(QString::fromLatin1(key)).list();
    };
    return ImageLists{list("avatars"), list("sponsor-logos"), list("categories"),
                      list("corporate-logos"), list("sponsor-banners")};
}
}  // namespace

MediaRequests& MediaRequests::instance() {
    return SingleInstance<MediaRequests>::get();
}

MediaRequests::MediaRequests() {
    WebserviceConnector::instance().registerHandler(
        ENDPOINT_IMAGES, this,
        [](const AnswerReader& answer) { readImageLists(answer).handOver(); });
}

void MediaRequests::fetchImages() {
    WebserviceConnector::instance().send(ENDPOINT_IMAGES);
}

}  // namespace zanfolino
