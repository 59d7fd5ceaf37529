#include "infowindows/openWebLink.h"

#include "app/Maker.h"
#include "app/appCommon.h"
#include "runtime/Desktop.h"
#include "runtime/Text.h"

void openWebLink(const std::string& action) {
  const std::string base{textEquals(runMode, "development") ? developmentServer : webSite};
  // The values go in as they are: none of the system's own values needs escaping.
  GlobalShowURL(base + "/click_from_app?app_id=" + appID + "&license_type=" + channel +
                "&action=" + action);
}
