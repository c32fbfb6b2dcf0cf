#include "drivers/driver_kinds.h"

#include "drivers/recording/recording_driver.h"
#include "drivers/sigrok/sigrok_driver.h"
#include "drivers/sound-card/sound_card_driver.h"
#include "drivers/virtual-rotor/virtual_rotor_driver.h"
#include "devices/hardware.h"

namespace velkord::drivers {

void registerCompiledKinds()
{
    static const bool done = [] {
        hardware::hardware::registerKind(
            QStringLiteral("virtual-rotor"), &virtual_rotor_driver::create);
        hardware::hardware::registerKind(QStringLiteral("recording"), &recording_driver::create);
        hardware::hardware::registerKind(QStringLiteral("sigrok"), &sigrok::create);
        hardware::hardware::registerScanner(QStringLiteral("sigrok"), &sigrok::scanDevices);
        hardware::hardware::registerKind(QStringLiteral("sound-card"), &sound_card_driver::create);
        return true;
    }();
    Q_UNUSED(done);
}

} // namespace velkord::drivers
