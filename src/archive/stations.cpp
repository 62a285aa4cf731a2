#include "archive/stations.h"

namespace nv {

void InitStationRecord(TStationRecord& record) { record = TStationRecord{}; }

}  // namespace nv
