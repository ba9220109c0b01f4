/*
 * Builds the popup's widgets once in OnCreate and fills them in when OnReceiveData brings a
 * promotion. A web picture is fetched by a routine while a plain placeholder stands in its place;
 * a packaged picture is set by name at once. ShowPicture switches the image widget between
 * placeholder and received bytes, and the link is opened only on a tap.
 */
#include "services/AdsPopUpController.h"

#include <utility>

#include "core/navigation/SceneManager.h"
#include "engine/core/Log.h"
#include "engine/scene/Stage.h"
#include "engine/ui/UiSystem.h"
#include "services/AnalyticsHelper.h"

namespace vandor::keyfall {

namespace {

constexpr float kWidth = engine::Stage::kCanvasWidth;
constexpr float kHeight = engine::Stage::kCanvasHeight;
constexpr float kPanelWidth = 900.0f;
constexpr float kPanelHeight = 1240.0f;
constexpr float kMargin = 40.0f;
// A square as wide as the panel less a margin on both sides: 900 - 2 * 40 = 820.
constexpr float kPictureSize = kPanelWidth - 2.0f * kMargin;
constexpr float kMessageHeight = 260.0f;
constexpr float kCloseSize = 110.0f;
const engine::Color kNoPictureColor = engine::Color::Rgb(0x2E2E44);

// Only the start of the text is compared, and in lower case. It decides both whether a picture is
// downloaded and whether a link may be opened.
bool IsWebAddress(const std::string& address) {
    return address.starts_with("https://") || address.starts_with("http://");
}

}  // namespace

AdsPopUpController::AdsPopUpController(engine::GameContext& context)
    : SceneController(context),
      btnAds_(context.Get<engine::UiSystem>(), "btnAds"),
      btnClose_(context.Get<engine::UiSystem>(), "btnClose") {}

AdsPopUpController::~AdsPopUpController() = default;

void AdsPopUpController::OnCreate() {
    backdrop_.SetParent(&Root());
    backdrop_.SetSize({kWidth, kHeight});
    backdrop_.Sprite()->color = {0.0f, 0.0f, 0.0f, 0.7f};
    panel_.SetParent(&Root());
    panel_.SetSize({kPanelWidth, kPanelHeight});
    panel_.SetLocalPosition({(kWidth - kPanelWidth) / 2.0f, (kHeight - kPanelHeight) / 2.0f, 0.0f});
    panel_.Sprite()->color = engine::Color::Rgb(0x1E1E2C, 0.97f);
    panel_.Sprite()->cornerRadius = 40.0f;
    // The whole promotion, picture and text, is the link.
    btnAds_.SetParent(&panel_);
    // The link is 820 + 260 = 1080 high; with the 40 margin below it that takes up 1120 of the
    // panel's 1240, leaving the rest to the close button's strip.
    btnAds_.SetSize({kPictureSize, kPictureSize + kMessageHeight});
    btnAds_.SetLocalPosition({kMargin, kMargin, 0.0f});
    // Fully transparent: the button only takes the tap, while its children, the picture and the
    // message, are what is seen.
    btnAds_.Sprite()->color = {0.0f, 0.0f, 0.0f, 0.0f};
    btnAds_.AddOnClick([this] { OnClickAds(); });
    imgAds_.SetParent(&btnAds_);
    imgAds_.SetSize({kPictureSize, kPictureSize});
    imgAds_.SetLocalPosition({0.0f, kMessageHeight, 0.0f});
    imgAds_.Sprite()->color = kNoPictureColor;
    imgAds_.Sprite()->cornerRadius = 24.0f;
    lbMessage_.SetParent(&btnAds_);
    lbMessage_.SetSize({kPictureSize, kMessageHeight});
    lbMessage_.Text()->fontSize = 50.0f;
    btnClose_.SetParent(&panel_);
    btnClose_.SetSize({kCloseSize, kCloseSize});
    btnClose_.SetLocalPosition(
        {kPanelWidth - kCloseSize / 2.0f - 20.0f, kPanelHeight - kCloseSize / 2.0f - 20.0f, 0.0f});
    btnClose_.Sprite()->color = engine::Color::Rgb(0x5A5A6E);
    btnClose_.Sprite()->cornerRadius = kCloseSize / 2.0f;
    btnClose_.AddOnClick([this] { OnClose(); });
    lbClose_.SetParent(&btnClose_);
    lbClose_.SetSize({kCloseSize, kCloseSize});
    lbClose_.SetText("X");
    lbClose_.Text()->fontSize = 56.0f;
    lbClose_.Text()->bold = true;
}

void AdsPopUpController::OnReceiveData(const engine::SceneData& data) {
    const auto* model = data.Get<AdsPopUpModel>();
    // Without a promotion the widgets stay as OnCreate left them, and only the opening is
    // recorded.
    if (model == nullptr) {
        Context().Get<AnalyticsHelper>().LogOpenScene(kFailSafeScene);
        return;
    }
    model_ = *model;
    lbMessage_.SetText(model->message);
    imageUrl_ = model->imageUrl;
    linkUrl_ = model->linkUrl;
    pictureBytes_.clear();
    // Removes the previous promotion's picture first, so it is not seen beside the new text while
    // the download runs or after it fails.
    ShowPicture(nullptr);
    if (IsWebAddress(imageUrl_)) {
        downloading_.Start(Context().Routines(), DownloadImage(imageUrl_));
    } else if (!imageUrl_.empty()) {
        // Our own packaged promotions name their picture instead.
        imgAds_.Sprite()->image = imageUrl_;
        // Lifts the placeholder's tint, as ShowPicture does for downloaded pictures.
        imgAds_.Sprite()->color = engine::Color{};
    }
}

// Takes the image name from imageUrl_, so that field must be set before the call. The bytes are
// moved away last, since the two lines before still test them.
void AdsPopUpController::ShowPicture(std::shared_ptr<const std::vector<std::uint8_t>> bytes) {
    engine::SpriteVisual& sprite = *imgAds_.Sprite();
    sprite.color = bytes != nullptr ? engine::Color{} : kNoPictureColor;
    sprite.image = bytes != nullptr ? imageUrl_ : std::string{};
    sprite.received = std::move(bytes);
}

// The address is taken by value, because the routine outlives the call that started it and still
// needs the text for its warning.
engine::Routine AdsPopUpController::DownloadImage(std::string url) {
    download_ = Context().Platform().web.Get(url);
    // The wait below polls through this plain pointer, while download_ keeps ownership; the
    // request must stay there until the last use of its bytes or error.
    platform::WebRequest* request = download_.get();
    co_await engine::WaitUntil{[request] { return request->IsDone(); }};
    // An empty answer counts as a failure even without an error; the placeholder then stays.
    if (request->HasError() || request->Bytes().empty()) {
        engine::Log::Warning("The promotion picture {} did not download: {}", url,
                             request->Error());
    } else {
        pictureBytes_ = request->Bytes();
        // The sprite gets its own shared copy, so clearing pictureBytes_ for the next promotion
        // does not change the bytes it holds.
        ShowPicture(std::make_shared<const std::vector<std::uint8_t>>(pictureBytes_));
    }
    download_.reset();
}

void AdsPopUpController::OnClickAds() {
    // Only a web page: the configuration comes from a server, and a promotion must
    // not open a file or a program.
    if (!IsWebAddress(linkUrl_)) {
        engine::Log::Warning("The promotion's link is not a web page: \"{}\"", linkUrl_);
        return;
    }
    Context().Platform().device.OpenUrl(linkUrl_);
}

void AdsPopUpController::OnClose() {
    Context().Get<SceneManager>().CloseScene();
}

}  // namespace vandor::keyfall
