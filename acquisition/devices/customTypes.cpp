#include "devices/customTypes.h"

namespace velkord::data::customTypes {

void registerMetaTypes()
{
    qRegisterMetaType<ADCState>("velkord::data::customTypes::ADCState");
    qRegisterMetaType<ADCState>("ADCState");
}

} // namespace velkord::data::customTypes
