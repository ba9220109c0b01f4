#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Scheduler.h"
#include "engine/screens/SceneController.h"
#include "engine/ui/Button.h"
#include "engine/ui/Widget.h"
#include "platform/WebRequests.h"
#include "services/AdsPopUpModel.h"

namespace vandor::keyfall {

// The promotion popup (scene "AdsPopup"): one of our own promotions with its text
// and downloaded picture; a tap on it opens its link, the close button closes it.
// Opened without a promotion it only records the fail-safe opening.
class AdsPopUpController : public engine::SceneController {
  public:
    static constexpr const char* kFailSafeScene = "Fail-safe ads";

    explicit AdsPopUpController(engine::GameContext& context);
    ~AdsPopUpController() override;

    void OnClickAds();
    void OnClose();

    const std::optional<AdsPopUpModel>& Model() const { return model_; }
    const engine::Label& Message() const { return lbMessage_; }
    const engine::Image& Picture() const { return imgAds_; }
    // The bytes of the last picture received; empty until one arrived.
    const std::vector<std::uint8_t>& PictureBytes() const { return pictureBytes_; }
    engine::Button& AdsButton() { return btnAds_; }
    engine::Button& CloseButton() { return btnClose_; }

  protected:
    void OnCreate() override;
    void OnReceiveData(const engine::SceneData& data) override;

  private:
    engine::Routine DownloadImage(std::string url);
    // The received picture on the image widget; none: the plain panel.
    void ShowPicture(std::shared_ptr<const std::vector<std::uint8_t>> bytes);

    std::optional<AdsPopUpModel> model_;
    std::string imageUrl_;
    std::string linkUrl_;
    std::vector<std::uint8_t> pictureBytes_;
    std::unique_ptr<platform::WebRequest> download_;
    engine::ScopedRoutine downloading_;
    engine::Image backdrop_{"backdrop"};
    engine::Image panel_{"Panel"};
    engine::Button btnAds_;
    engine::Image imgAds_{"imgAds"};
    engine::Label lbMessage_{"lbMessage"};
    engine::Button btnClose_;
    engine::Label lbClose_{"lbClose"};
};

}  // namespace vandor::keyfall
