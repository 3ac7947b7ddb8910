// What the update dialog says at each step of an offer, a download and the hand-over.
#pragma once

#include <string>

#include "platform/base/Types.h"
#include "programupdate/UpdateHandOver.h"

std::string UpdateOfferText(int currentVersion, int latestVersion);
std::string UpdateProgressText(LPARAM bytesSoFar);
// The text of a PN_UPDATE_RESULT detail (1 to 6); empty for any other.
std::string UpdateResultText(LPARAM result);
// What a hand-over that did not start the updater tells; empty when it started.
std::string HandOverText(HandOverResult result);
