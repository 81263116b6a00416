#include "services/AnalyticsManager.h"
