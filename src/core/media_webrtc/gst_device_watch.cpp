/*
 * Keeps a list of sound devices and cameras in step with GStreamer's device monitor. A monitor
 * message only triggers a refresh, which reads the full list again, converts each device through
 * mediaDeviceOf and emits devicesChanged if the result differs. The list is first filled in the
 * constructor, before anyone can connect, so a new listener must read devices() for the starting
 * state.
 */
#include "core/media_webrtc/gst_device_watch.h"

#include "core/media_webrtc/gst_device_route.h"
#include "core/media_webrtc/gst_runtime.h"

#include <QMetaObject>
#include <QPointer>

#pragma push_macro("signals")
#undef signals
#include <gst/gst.h>
#pragma pop_macro("signals")

namespace tavrune {

namespace {

QString deviceWatchText(GObject* object, const char* property) {
  // Device classes differ by provider, and g_object_get on a property the class lacks logs a
  // warning. A null value becomes an empty string.
  if (!g_object_class_find_property(G_OBJECT_GET_CLASS(object), property)) return QString();
  gchar* value = nullptr;
  g_object_get(object, property, &value, nullptr);
  const QString text = QString::fromUtf8(value);
  g_free(value);
  return text;
}

std::optional<MediaDevice> deviceWatchEntry(GstDevice* device) {
  gchar* klass = gst_device_get_device_class(device);
  gchar* name = gst_device_get_display_name(device);
  const QString deviceClass = QString::fromUtf8(klass);
  const QString display = QString::fromUtf8(name);
  g_free(klass);
  g_free(name);
  if (GstStructure* props = gst_device_get_properties(device)) {
    // The sound server lists the monitor of each output as a source.
    const gchar* kind = gst_structure_get_string(props, "device.class");
    // The string belongs to the structure, so it is compared before the structure is freed.
    const bool monitor = kind && g_strcmp0(kind, "monitor") == 0;
    gst_structure_free(props);
    if (monitor) return std::nullopt;
  }
  // Sound devices by the server's name for them, cameras by their node.
  QString id = deviceWatchText(G_OBJECT(device), "internal-name");
  if (id.isEmpty()) id = deviceWatchText(G_OBJECT(device), "device-path");
  // A device with neither property arrives here with an empty id and is left out.
  return mediaDeviceOf(deviceClass, id, display);
}

}  // namespace

struct GstDeviceWatch::Native {
  GstDeviceMonitor* monitor = nullptr;
};

GstDeviceWatch& GstDeviceWatch::instance() {
  // Never deleted, so the pointer held by the bus handler stays valid until the process ends.
  static auto* watch = new GstDeviceWatch();
  return *watch;
}

GstDeviceWatch::GstDeviceWatch() : native_(new Native) {
  ensureGstInitialised();
  native_->monitor = gst_device_monitor_new();
  for (const char* klass : {"Audio/Source", "Audio/Sink", "Video/Source"}) {
    gst_device_monitor_add_filter(native_->monitor, klass, nullptr);
  }
  GstBus* bus = gst_device_monitor_get_bus(native_->monitor);
  // The monitor reports on its own threads; the list is rebuilt on ours.
  gst_bus_set_sync_handler(
      bus,
      +[](GstBus*, GstMessage* message, gpointer data) -> GstBusSyncReply {
        const GstMessageType type = GST_MESSAGE_TYPE(message);
        if (type == GST_MESSAGE_DEVICE_ADDED || type == GST_MESSAGE_DEVICE_REMOVED || type == GST_MESSAGE_DEVICE_CHANGED) {
          auto* watch = static_cast<GstDeviceWatch*>(data);
          // Runs in the thread that first called instance(), which therefore needs a running event
          // loop.
          QMetaObject::invokeMethod(watch, [watch] { watch->refresh(); }, Qt::QueuedConnection);
        }
        // A handler that returns GST_BUS_DROP has to release the message itself.
        gst_message_unref(message);
        return GST_BUS_DROP;
      },
      this, nullptr);
  gst_object_unref(bus);
  // Started after the handler is set, so no early change goes unnoticed.
  gst_device_monitor_start(native_->monitor);
  refresh();
}

GstDeviceWatch::~GstDeviceWatch() {
  if (native_->monitor) {
    gst_device_monitor_stop(native_->monitor);
    gst_object_unref(native_->monitor);
  }
  delete native_;
}

void GstDeviceWatch::refresh() {
  QList<MediaDevice> now;
  GList* listed = gst_device_monitor_get_devices(native_->monitor);
  for (GList* it = listed; it; it = it->next) {
    if (std::optional<MediaDevice> d = deviceWatchEntry(GST_DEVICE(it->data))) {
      if (!now.contains(*d)) now.append(*d);
    }
  }
  // Frees the list and the reference held on each device; the entries in now are copies.
  g_list_free_full(listed, gst_object_unref);
  // Several queued refreshes for one change thus notify once. Order counts in the comparison.
  if (now == devices_) return;
  devices_ = now;
  Q_EMIT devicesChanged(devices_);
}

}  // namespace tavrune
