// The distributor's web endpoints served beside the methods.
#pragma once

#include "core.h"

namespace kestro::server {

class WebRoutes;

void registerWeb(WebRoutes &http, const Settings &settings);

} // namespace kestro::server
