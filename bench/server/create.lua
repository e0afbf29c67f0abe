-- wrk: every request creates one customer.
wrk.method = "POST"
wrk.body = '{"displayName":"Gulf Supplies","email":"buyer@example.com"}'
wrk.headers["Content-Type"] = "application/json"
