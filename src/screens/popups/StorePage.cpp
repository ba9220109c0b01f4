/*
 * Joins the configured store address and package id into a link, logs it and has the device open
 * it.
 */
#include "screens/popups/StorePage.h"

#include "engine/core/Log.h"
#include "screens/DeploymentSettings.h"

namespace vandor::keyfall {

std::string StorePage::Link(engine::GameContext& context) {
    const DeploymentSettings& settings = context.Get<DeploymentSettings>();
    // Nothing is put between the parts, so the address must already end with any separator it
    // needs.
    return settings.storePageURL + settings.packageAppToRating;
}

std::string StorePage::Open(engine::GameContext& context) {
    std::string link = Link(context);
    engine::Log::Info("Opening the store page {}", link);
    context.Platform().device.OpenUrl(link);
    return link;
}

}  // namespace vandor::keyfall
