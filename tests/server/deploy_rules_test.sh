#!/usr/bin/env bash
# The fronts lookupd ships examples for state the same rules: both nginx
# examples and the Kubernetes Ingress refuse the same methods and bodies with the
# same lines; the nginx examples pass the caller in X-Forwarded-For only, which
# ingress-nginx writes too, the one header the Deployment's lookupd believes.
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
exit "$failed"
