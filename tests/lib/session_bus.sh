# A private session bus's configuration (sourced, not run): scripts that start their own
# dbus-daemon write it with `session_bus_config LISTEN [SERVICEDIR] >FILE`, so that every
# test bus has the same policy (anyone may own a name, eavesdropping for dbus-monitor) and
# starts only the services of SERVICEDIR, if any.
session_bus_config() {
    local listen=$1 services=${2:-}
    cat <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>$listen</listen>
  <auth>EXTERNAL</auth>
${services:+  <servicedir>$services</servicedir>
}  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
}
