-- wrk: every request creates one customer.
wrk.method = "POST"
wrk.body = '{"customerDisplayName":"Gulf Supplies","customerEmail":"buyer@example.com"}'
wrk.headers["Content-Type"] = "application/json"
