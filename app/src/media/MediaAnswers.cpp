#include "media/MediaAnswers.h"

#include "media/ImageLists.h"
#include "net/WebserviceConnector.h"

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

void registerMediaAnswers(WebserviceConnector& connector) {
    connector.registerHandler(
        ENDPOINT_IMAGES, [](const AnswerReader& answer) { readImageLists(answer).handOver(); });
}

}  // namespace zanfolino
