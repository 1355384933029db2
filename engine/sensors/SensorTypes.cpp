/*
 * Binds the names used in content to the range sensor's members, so that its settings, events and
 * pulse can be reached from data.
 */
#include "engine/sensors/SensorTypes.h"

#include "engine/content/TypeRegistry.h"
#include "engine/sensors/RangeSensor.h"

namespace rb {

void RegisterSensorTypes(Registries& registries) {
    ComponentRegistry& r = registries.components;
    // The strings are the authored keys: renaming one breaks content that uses it, while a member
    // can be renamed freely.
    r.Register<RangeSensor>("RangeSensor")
        .Field("sensorRange", &RangeSensor::sensorRange)
        .Field("detectsOnLayers", &RangeSensor::detectsOnLayers)
        .Field("tagFilter", &RangeSensor::tagFilter)
        .Field("detectsTriggers", &RangeSensor::detectsTriggers)
        .Field("updateMode", &RangeSensor::updateMode)
        .Field("onDetected", &RangeSensor::onDetected)
        .Field("onLostDetection", &RangeSensor::onLostDetection)
        .Operation("Pulse", &RangeSensor::Pulse);
}

}  // namespace rb
