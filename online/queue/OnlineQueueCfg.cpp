#include "online/queue/OnlineQueueCfg.h"

namespace k2200 {

OnlineQueueCfg& online_queue_cfg() {
    static OnlineQueueCfg cfg;
    return cfg;
}

} // namespace k2200
