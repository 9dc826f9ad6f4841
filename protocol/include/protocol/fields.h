#pragma once

// The names of the fields both sides read and write: form fields of the requests, members of
// the JSON answers and of the push payloads. Each is written as the app has always sent or read
// it, misspellings ("categorie_…", "forgetpassword") included.
namespace zanfolino::protocol::field {

// Every signed request (and "app_id" also in the unsigned ones that name the app).
inline constexpr const char* kTimestamp = "timestamp";
inline constexpr const char* kAppId = "app_id";
inline constexpr const char* kHash = "hash";
// The player's access token: in the query of GET and POST requests alike.
inline constexpr const char* kAccessToken = "access-token";

// Login and registration: the device the player signs in on.
inline constexpr const char* kDeviceType = "device_type";
inline constexpr const char* kDeviceKey = "device_key";
inline constexpr const char* kAppVersion = "app_version";

// The account.
inline constexpr const char* kUsername = "username";
inline constexpr const char* kEmail = "email";
inline constexpr const char* kPassword = "password";
inline constexpr const char* kAvatarId = "avatar_id";
inline constexpr const char* kFacebookToken = "facebook_token";
inline constexpr const char* kOldPassword = "oldPassword";
inline constexpr const char* kNewPassword = "newPassword";
inline constexpr const char* kNewEmail = "newEmail";
inline constexpr const char* kNewAvatarId = "newAvatarId";
// The login and registration answers.
inline constexpr const char* kPlayerId = "player_id";
inline constexpr const char* kAnswerAccessToken = "access_token";
// A check of a name or an address: free or taken.
inline constexpr const char* kValid = "valid";
inline constexpr const char* kSuccess = "success";

// Friends and the player search.
inline constexpr const char* kFriend = "friend";
inline constexpr const char* kScore = "score";
inline constexpr const char* kBot = "bot";  // 1 for a computer player

// Duels, rounds and learn games.
inline constexpr const char* kGameId = "game_id";
inline constexpr const char* kRoundId = "round_id";
inline constexpr const char* kOpponentId = "opponent_id";
inline constexpr const char* kAccept = "accept";
inline constexpr const char* kCategoryId = "categorie_id";
inline constexpr const char* kCategoryName = "categorie_name";
inline constexpr const char* kCategoryPhotoId = "categorie_photo_id";
inline constexpr const char* kSponsorName = "sponsorname";
inline constexpr const char* kSponsorPhotoId = "sponsorphoto_id";
inline constexpr const char* kLearnGameId = "learngame_id";
inline constexpr const char* kLearnRoundId = "learnround_id";

// An error answer: {"status": <http status>, "code": <ErrorCode>, "message": text}, with
// "retry_after": seconds when trying again later may succeed.
inline constexpr const char* kStatus = "status";
inline constexpr const char* kCode = "code";
inline constexpr const char* kMessage = "message";
inline constexpr const char* kRetryAfter = "retry_after";

// A push payload. Android: {"message": text, "customerProperty": code};
// iOS: {"aps": {"alert": text, "badge": count}, "customerProperty": "code"}.
inline constexpr const char* kPushMessage = "message";
inline constexpr const char* kPushCode = "customerProperty";
inline constexpr const char* kPushAps = "aps";
inline constexpr const char* kPushAlert = "alert";
inline constexpr const char* kPushBadge = "badge";

}  // namespace zanfolino::protocol::field
