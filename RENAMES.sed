# Renames of issue 20 items 2 and 3 in acquisition/devices, acquisition/drivers and device/.
# Apply to C++ sources and headers: sed -i -f RENAMES.sed FILES
# The device base: stop, as libsigrok's devices have it; the state's text without "get".
s/\bdropDeleteDevice\b/stop/g
s/\bgetStateDescription\b/stateDescription/g
# The settings record's fields in lower camel case (the settings keys keep their names).
s/\btacho_port\b/tachoPort/g
s/\btacho_sens\b/tachoSens/g
s/\bpointA_port\b/pointAPort/g
s/\bpointA_sens\b/pointASens/g
s/\bpointB_port\b/pointBPort/g
s/\bpointB_sens\b/pointBSens/g
s/\bauto_start\b/autoStart/g
s/\buse_external_scripts\b/useExternalScripts/g
# The controller's private operations with their underscore.
s/\bwriteLog(/_writeLog(/g
s/\binfo(QStringLiteral/_info(QStringLiteral/g
s/\bfailure(QStringLiteral/_failure(QStringLiteral/g
# The run hint is gone: the virtual rotor's scenario and run_listener replace it.
s/\bdevice::scripts::mountedWeights\b/device::runs::mountedWeights/g
s/\brotor_workflow::weight\b/rotor_scenario::weight/g
s/\bmountedWeights()/scenario().weights/g
