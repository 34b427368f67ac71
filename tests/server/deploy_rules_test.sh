#!/usr/bin/env bash
# The fronts lookupd ships examples for state the same rules: both nginx
# examples and the Kubernetes Ingress refuse the same methods and bodies with the
# same lines; the nginx examples pass the caller in X-Forwarded-For only, which
# ingress-nginx writes too, the one header the Deployment's lookupd believes.
# The systemd unit and the template for several instances set the same limits
# and sandbox: only the command line may differ between their [Service] sections.
#   deploy_rules_test.sh DEPLOY_FOLDER
set -euo pipefail
deploy=$1
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

# The refusal blocks ("if (...) { ... }") of a file, one a line, blanks squeezed.
refusals() {
    awk '/^ *if \(/ { block = ""; inside = 1 }
         inside { sub(/^ +/, ""); block = block " " $0 }
         inside && /^ *}/ { print block; inside = 0 }' "$1"
}
reference=$(refusals "$deploy/nginx-lookupd.conf")
[ "$(grep -c . <<<"$reference")" = 3 ] || fail "nginx-lookupd.conf: expected three refusal blocks, found: $reference"
for file in nginx-lookupd-scaled.conf kubernetes/ingress.yaml; do
    [ "$(refusals "$deploy/$file")" = "$reference" ] ||
        fail "$file refuses other than nginx-lookupd.conf does: $(refusals "$deploy/$file")"
done
for file in nginx-lookupd.conf nginx-lookupd-scaled.conf; do
    grep -q '^ *proxy_set_header X-Real-IP "";$' "$deploy/$file" || fail "$file passes X-Real-IP on"
    grep -q '^ *proxy_set_header X-Forwarded-For \$remote_addr;$' "$deploy/$file" ||
        fail "$file does not set X-Forwarded-For to the caller"
done
grep -q -- '"--real-ip-header", "X-Forwarded-For"' "$deploy/kubernetes/deployment.yaml" ||
    fail "the Deployment's lookupd does not read X-Forwarded-For"

# A unit's [Service] settings but ExecStart, one a line, in order.
service_settings() {
    awk '/^\[/ { inside = ($0 == "[Service]") }
         inside && /^[A-Za-z]+=/ && !/^ExecStart=/' "$1"
}
single=$(service_settings "$deploy/morvale-lookupd.service")
template=$(service_settings "$deploy/morvale-lookupd@.service")
for setting in LimitNOFILE= MemoryMax= TasksMax= IPAddressDeny= DynamicUser= ProtectSystem= \
    CapabilityBoundingSet= SystemCallFilter=; do
    grep -q "^$setting" <<<"$single" || fail "morvale-lookupd.service: no $setting in [Service]"
done
[ "$template" = "$single" ] ||
    fail "morvale-lookupd@.service's [Service] differs from morvale-lookupd.service's:
$(diff <(echo "$single") <(echo "$template") || true)"
exit "$failed"
