#include "questions/picture_routes.h"
#include "api/api_endpoint.h"
#include "http/router.h"
#include "questions/picture_library.h"

namespace zanfolino::server {

void addPictureRoutes(Router& router, const ApiEndpointFactory& api,
                      const PictureLibrary& pictures) {
    router.add(routePath(protocol::kImages),
               api.makeFixed(protocol::kImages, nlohmann::json::parse(pictures.listJson())),
               Execution::Inline);

    // Every picture under its own exact path; nothing else of the disk is reachable.
    for (const auto& [path, file] : pictures.files()) {
        router.add(
            path,
            [&file = file](const HttpRequest& request) {
                if (request.method != "GET") {
                    return methodNotAllowed("GET, HEAD");
                }
                HttpResponse r;
                r.contentType = file.contentType;
                r.body = file.bytes;
                r.headers.emplace_back("Cache-Control", "public, max-age=86400");
                return r;
            },
            Execution::Inline);
    }
}

}  // namespace zanfolino::server
