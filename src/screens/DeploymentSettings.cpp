/*
 * Takes the defaults from build macros, so compiling needs all three defined.
 */
#include "screens/DeploymentSettings.h"

namespace vandor::keyfall {

DeploymentSettings::DeploymentSettings()
    : appVersion(KEYFALL_APP_VERSION),
      storePageURL(KEYFALL_STORE_PAGE_URL),
      packageAppToRating(KEYFALL_PACKAGE_ID) {}

}  // namespace vandor::keyfall
